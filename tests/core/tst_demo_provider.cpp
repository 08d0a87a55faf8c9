// The demo provider, served on a random loopback port and read over real HTTP by the program's
// own sources and parsers: what a newcomer adds must work as the program expects it to.

#include "demo_media.h"
#include "demo_server.h"
#include "fake_provider.h"
#include "test_support.h"

#include "services/epg_parser.h"
#include "services/gzip.h"
#include "services/http_refusal.h"
#include "services/m3u_parser.h"
#include "services/xtream_link.h"
#include "services/xtream_source.h"

#include <QImage>
#include <QRegularExpression>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace epg;

namespace {
// The values repeat every 251 bytes, so a slice taken from a wrong offset does not match by
// accident: byte 100 holds 100, while byte 990 holds 990 - 3 * 251 = 237. The length of 1000 is
// written into the Content-Range values of streamLinks_data, so both must change together.
const QByteArray filmBytes = [] {
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += char(i % 251);
    return bytes;
}();

// Sets only the account fields and leaves m3uUrl and localFile unset, so the same helper serves
// the good, the wrong and the refused account.
PlaylistConfig xtreamConfig(const QString &server, const DemoAccount &account)
{
    PlaylistConfig config;
    config.name = QStringLiteral("Demo");
    config.server = server;
    config.username = account.username;
    config.password = account.password;
    return config;
}

// Packet times of every stream of an MPEG-TS file, read by ffprobe: stream index -> DTS list.
std::optional<QMap<int, QList<qint64>>> packetTimes(const QString &file, QString *errors)
{
    // With "-v warning" ffprobe writes only warnings and worse to stderr, so an empty error text
    // means it had nothing to complain about. "csv=p=0" leaves out the section name, which makes
    // each line plain "index,dts".
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "warning", "-show_entries", "packet=stream_index,dts", "-of", "csv=p=0", file});
    // waitForFinished is also false when ffprobe could not be started, so a missing program, a
    // timeout and a failed run all end as nullopt.
    if (!probe.waitForFinished(30'000) || probe.exitCode() != 0)
        return std::nullopt;
    *errors = QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
    QMap<int, QList<qint64>> times;
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        // A line "1,3600" appends 3600 to the list of stream 1. Blank lines and packets with an
        // empty time are passed over, so they add no false zero to the list.
        if (fields.size() >= 2 && !fields[1].isEmpty())
            times[fields[0].toInt()].append(fields[1].toLongLong());
    }
    return times;
}
} // namespace

// The fixture is built once in initTestCase and shared by all tests, which Qt Test runs in the
// order they are declared. The member order matters too: demo is built from *provider and *media
// and, being declared after them, is destroyed before them, and the cache folder goes last.
class TestDemoProvider : public QObject {
    Q_OBJECT
    QTemporaryDir cache;
    std::unique_ptr<FakeProvider> provider;
    std::unique_ptr<DemoMedia> media;
    std::unique_ptr<DemoServer> demo;
    std::shared_ptr<HttpClient> http;

    // Waits for the answer and hands back refusals such as 403, 404 or 503 as ordinary responses,
    // so that tests can compare the status themselves.
    HttpResponse get(const QUrl &url, RequestKind kind = RequestKind::playerApi, HttpHeaders headers = {})
    {
        return await(http->send(HttpRequest{url, kind, "GET", std::move(headers), {}}));
    }

    // Builds the link the program is expected to produce for the account demo/demo: "live" and
    // "101.m3u8" give "/live/demo/demo/101.m3u8" after the server address.
    QString streamLink(const QString &kind, const QString &file) const
    {
        return demo->server() + QStringLiteral("/%1/demo/demo/%2").arg(kind, file);
    }

private slots:
    void initTestCase()
    {
        // Qt Test skips the test functions when initTestCase fails, so the tests can use the
        // pointers set below without checking them.
        QVERIFY(cache.isValid());
        // One clip "already made" by an earlier run, and one a stopped run left half made.
        const QString folder = DemoMedia(cache.path()).folder();
        // Both files have to be in the folder before media is built on it further down, because
        // the first test expects media to have kept this one and cleared away the other.
        QFile film(folder + "/film-1.mp4");
        QVERIFY(film.open(QIODevice::WriteOnly));
        film.write(filmBytes);
        film.close();
        QFile leftover(folder + "/.making-film-2.mp4");
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();

        provider = std::make_unique<FakeProvider>();
        QVERIFY(provider->listen());
        // This second DemoMedia works on the same cache path as the temporary one above, as a new
        // run of the program would after an earlier one.
        media = std::make_unique<DemoMedia>(cache.path());
        demo = std::make_unique<DemoServer>(*provider, *media);
        // One client is shared by get(), the Xtream sources and the refusal check.
        http = std::make_shared<HttpClient>(testLimits(std::chrono::seconds(10)));
    }

    void cacheKeepsMadeClipsOnly()
    {
        // The film rows of streamLinks depend on this clip being taken as made, because they
        // compare the served bytes with filmBytes.
        QVERIFY(!media->missing().contains("film-1.mp4"));
        QVERIFY(media->missing().contains("film-2.mp4"));
        QVERIFY(!QFile::exists(media->folder() + "/.making-film-2.mp4"));
        // Every clip the catalogue plays is one the media makes.
        for (const DemoFilm &film : demo->catalog().films)
            QVERIFY2(DemoMedia::fileClips().contains(film.clip), qPrintable(film.clip));
        for (const DemoSeries &series : demo->catalog().series)
            QVERIFY2(DemoMedia::fileClips().contains(series.clip), qPrintable(series.clip));
        // A look is an index from 0 to liveLooks - 1, the same number that livePlaylist and
        // segmentPath take, so liveLooks itself is already out of range.
        for (const DemoChannel &channel : demo->catalog().channels)
            QVERIFY(channel.look >= 0 && channel.look < DemoMedia::liveLooks);
    }

    void xtreamAccountLoadsTheCatalogue()
    {
        XtreamSource source(xtreamConfig(demo->server(), DemoServer::xtreamAccount()), http);
        const std::optional<AccountInfo> account = await(source.login());
        QVERIFY(account);
        // value_or("") turns a missing status into a failed comparison instead of a read of an
        // empty optional.
        QCOMPARE(account->status.value_or(""), "Active");
        QVERIFY(account->expiresAt && *account->expiresAt > QDateTime::currentDateTime());
        QCOMPARE(source.serverOffset(), std::chrono::minutes(0));

        const DemoCatalog &catalog = demo->catalog();
        QCOMPARE(await(source.categories(ContentType::live)).size(), catalog.liveCategories.size());
        const QList<MediaItem> channels = await(source.items(ContentType::live));
        QCOMPARE(channels.size(), catalog.channels.size());
        // The comparison above would also hold for two empty lists. This floor rules that out and
        // guarantees that channels[0] exists.
        QVERIFY(channels.size() >= 24);
        QCOMPARE(channels[0].archiveDays, qint64(3));
        QCOMPARE(channels[0].epgChannelId.value_or(""), "harbor.news");
        QCOMPARE(channels[0].url.value_or(""), streamLink("live", "101.m3u8"));

        const QList<MediaItem> films = await(source.items(ContentType::movie));
        QCOMPARE(films.size(), catalog.films.size());
        // Finds the first film served as .mkv. The lambda reads url unchecked, so each film the
        // source returns needs a link.
        const auto languages = std::find_if(films.cbegin(), films.cend(),
                                            [](const MediaItem &f) { return f.url->endsWith(".mkv"); });
        QVERIFY(languages != films.cend());
        QVERIFY(languages->name.startsWith("The Two Voices"));

        const QList<MediaItem> shows = await(source.items(ContentType::series));
        QCOMPARE(shows.size(), catalog.series.size());
        // The series is picked by position, so reordering the catalogue changes which show the
        // season and episode numbers below describe.
        const SeriesDetails details = await(source.seriesDetails(shows[2])); // Office Hours: 5, 5 and 3 episodes
        QCOMPARE(details.seasons.keys(), (QList<qint64>{1, 2, 3}));
        QCOMPARE(details.seasons[3].size(), 3);
        // seasons is looked up by season number but the episodes by position, so [2][4] is season
        // 2, episode 5. Its id joins series 603, season 2 and episode 05 into 603205.
        QCOMPARE(details.seasons[2][4].url, streamLink("series", "603205.mp4"));
        QVERIFY(details.cover && details.cover->endsWith("/images/poster/series-603.png"));

        PlaylistConfig wrong = xtreamConfig(demo->server(), {"demo", "wrong"});
        // A refused login arrives as an exception from await, not as an empty account. The
        // temporary source lives until the whole expression ends, so it outlasts the request.
        QVERIFY_THROWS_EXCEPTION(PlaylistException, await(XtreamSource(wrong, http).login()));
    }

    void m3uLinkCarriesGuideAndCatchup()
    {
        const HttpResponse answer = get(demo->m3uLink(), RequestKind::playlist);
        QCOMPARE(answer.status, 200);
        const M3uParseResult playlist = parseM3uBytes(answer.body);
        QVERIFY(!playlist.problem);
        // Comparing the whole list also fails when the playlist names a second guide.
        QCOMPARE(playlist.guideUrls, QStringList{demo->guideLink().toString()});

        const DemoCatalog &catalog = demo->catalog();
        qsizetype episodes = 0;
        // seasons holds the number of episodes of each season, so Office Hours with 5, 5 and 3
        // adds 13. An M3U playlist has one entry per episode, whereas the Xtream list above counts
        // a series once.
        for (const DemoSeries &series : catalog.series)
            episodes += std::accumulate(series.seasons.cbegin(), series.seasons.cend(), 0);
        QCOMPARE(playlist.entries.size(), catalog.channels.size() + catalog.films.size() + episodes);

        // Returns a copy of the first entry with exactly this name. Call it only with names the
        // catalogue contains, since the search result is read directly.
        const auto entry = [&playlist](const QString &name) {
            return *std::find_if(playlist.entries.cbegin(), playlist.entries.cend(),
                                 [&name](const M3uEntry &e) { return e.name == name; });
        };
        const M3uEntry news = entry("Harbor News");
        QCOMPARE(news.tvgId.value_or(""), "harbor.news");
        QCOMPARE(news.catchup.value_or(""), "default");
        QCOMPARE(news.catchupDays, qint64(3));
        // The placeholder has to survive parsing unfilled, because the template is completed later
        // for the programme being replayed.
        QVERIFY(news.catchupSource->contains("{utc}"));
        QCOMPARE(entry("Atlas Sport 1").catchup.value_or(""), "shift");
        QCOMPARE(entry("Planet Wild").catchup.value_or(""), "append");
        QVERIFY(!entry("Cinema One").catchup);
        // A channel without guide id is found in the guide by its name.
        const M3uEntry byName = entry("UK: Metro 24 HD");
        QVERIFY(!byName.tvgId);
        // The key drops the country prefix, the quality suffix, spaces and capitals. The guide
        // test looks up this same key, so the two tests together cover the match by name.
        QCOMPARE(channelNameKey(byName.name), "metro24");
        QVERIFY(entry("Office Hours S02 E05").url.contains("/series/"));
        QVERIFY(entry("Paper Crowns (2022)").url.contains("/movie/"));
    }

    void refusedLinkOffersXtream()
    {
        const QString link = demo->refusedLink().toString();
        // The account is read out of the playlist link itself. Its server and user name are used
        // again at the end to log in the other way.
        const std::optional<XtreamLinkDetails> details = parseXtreamLink(link);
        QVERIFY(details);
        QCOMPARE(details->username, DemoServer::refusedAccount().username);

        const HttpResponse answer = get(demo->refusedLink(), RequestKind::playlist);
        QCOMPARE(answer.status, 403);
        QCOMPARE(classifyRefusal(answer).source, RefusalSource::cloudflareChallenge);
        // The config carries only the link, as a user would have entered it. refused() also gets
        // the client, because it tries the account of that link through the Xtream API before it
        // answers.
        PlaylistConfig config;
        config.name = QStringLiteral("Refused");
        config.m3uUrl = link;
        const PlaylistException failure = await(refused(answer, config, http));
        // Comparing with a filled optional means that an unset result fails just as false does.
        QCOMPARE(failure.sameAccountWorksViaXtream, std::optional<bool>(true));
        QVERIFY(failure.details->contains("same account via Xtream API: works"));
        QVERIFY(failure.details->contains("behind Cloudflare"));
        // The account of the link, entered as Xtream Codes, loads.
        QVERIFY(await(XtreamSource(xtreamConfig(details->server, DemoServer::refusedAccount()), http).login()));
    }

    void guideCoversYesterdayToTomorrow()
    {
        const HttpResponse answer = get(demo->guideLink(), RequestKind::guideLink);
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.body.startsWith("\x1f\x8b")); // a gzip file, as guides usually are
        // The unpacker is passed in as a callback and reports a damaged file by returning nullopt.
        const QByteArray xml = decodeGuideBody(answer.body, [](const QByteArray &gzip) -> std::optional<QByteArray> {
            GunzipResult result = gunzip(gzip);
            return result.ok() ? std::optional(result.data) : std::nullopt;
        });

        // The index leads from a name key to a channel id, which are the same text for this
        // channel. The second lookup starts from the playlist name, the way a channel without a
        // guide id is matched.
        const ChannelNameIndex names = parseXmltvChannelNames(xml);
        QCOMPARE(names.value("metro24"), "metro24");
        QCOMPARE(names.value(channelNameKey("UK: Metro 24 HD")), "metro24");

        QSet<QString> ids;
        for (const DemoChannel &channel : demo->catalog().channels)
            ids.insert(channel.guideId);
        const QDateTime now = QDateTime::currentDateTime();
        // The guide runs in whole local days: on 10 March it starts on 9 March at 00:00 and ends
        // on 12 March at 00:00, the close of tomorrow.
        const QDateTime yesterday(now.date().addDays(-1), QTime(0, 0));
        const QDateTime afterTomorrow(now.date().addDays(2), QTime(0, 0));
        const GuideMap guide = parseXmltv(xml, ids, now.addDays(-7), now.addSecs(36 * 3600));
        // ids is a set, so channels sharing a guide id count once, and an id without programmes
        // makes the sizes differ.
        QCOMPARE(guide.size(), ids.size());
        for (const QString &id : guide.channelIds()) {
            const QList<EpgProgram> programmes = guide.programs(id);
            QCOMPARE(programmes.first().start, yesterday);
            // The parser was only asked for 36 hours ahead, so the earlier of the two limits
            // applies. At 06:00 that is 18:00 tomorrow; from noon on it is the midnight that ends
            // tomorrow.
            QVERIFY(programmes.last().stop >= std::min(afterTomorrow, now.addSecs(36 * 3600)));
            for (qsizetype i = 1; i < programmes.size(); ++i)
                QCOMPARE(programmes[i].start, programmes[i - 1].stop); // no gaps, no overlaps
            QVERIFY(nowNextFrom(programmes, now).now);
        }
    }

    void shortGuideOfTheAccount()
    {
        XtreamSource source(xtreamConfig(demo->server(), DemoServer::xtreamAccount()), http);
        // Both actions are sent with a limit of 4, but only the short guide is expected to keep to
        // it: the full table below must be longer.
        const auto shortGuide = [&source](const char *action, int streamId) {
            return parseXtreamShortEpg(await(source._get(QString::fromLatin1(action),
                                                         {{"stream_id", QString::number(streamId)}, {"limit", "4"}})));
        };
        const QDateTime now = QDateTime::currentDateTime();
        const QList<EpgProgram> next = shortGuide("get_short_epg", 101);
        QCOMPARE(next.size(), 4);
        QVERIFY(next[0].start <= now && now < next[0].stop);
        QVERIFY(next[0].hasArchive);  // running on a channel with an archive
        QVERIFY(!next[1].hasArchive); // not yet shown
        QVERIFY(next[0].serverStart);

        const QList<EpgProgram> table = shortGuide("get_simple_data_table", 101);
        QVERIFY(table.size() > next.size());
        // The table starts with programmes already shown, which can be replayed because channel
        // 101 keeps an archive of three days.
        QVERIFY(table.first().hasArchive);
        const QList<EpgProgram> withoutArchive = shortGuide("get_simple_data_table", 104);
        // none_of is true for an empty list, so the next check means something only when there are
        // programmes.
        QVERIFY(!withoutArchive.isEmpty());
        QVERIFY(std::none_of(withoutArchive.cbegin(), withoutArchive.cend(), [](const EpgProgram &p) { return p.hasArchive; }));
        // Music channels have no short guide: the program falls back to the full guide.
        QVERIFY(shortGuide("get_short_epg", 501).isEmpty());
        // This guide goes straight to the XML parser, while the one behind guideLink() arrives as
        // gzip and has to be unpacked first.
        const HttpResponse full = get(provider->url("/xmltv.php?username=demo&password=demo"), RequestKind::fullGuide);
        QCOMPARE(full.status, 200);
        QVERIFY(!parseXmltv(full.body, {"hit.music"}, now.addDays(-7), now.addDays(2)).programs("hit.music").isEmpty());
    }

    void artworkIsDrawn_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("logo") << demoLogoPath(701) << QSize(256, 256);
        QTest::newRow("film poster") << demoPosterPath("film", 1201) << QSize(300, 450);
        QTest::newRow("series cover") << demoPosterPath("series", 604) << QSize(300, 450);
    }

    void artworkIsDrawn()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const HttpResponse answer = get(provider->url(path));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.header("content-type"), "image/png");
        // Data that is not a readable PNG gives a null image of size 0 x 0, so this comparison
        // catches a broken picture as well as a wrong size.
        QCOMPARE(QImage::fromData(answer.body, "PNG").size(), size);
    }

    void streamLinks_data()
    {
        // An empty range sends no Range header, and an empty body or contentRange means that
        // streamLinks does not compare that part.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentRange");

        const QString film = "/movie/demo/demo/1001.mp4"; // plays film-1.mp4, made "earlier"
        QTest::newRow("whole film") << film << QByteArray() << 200 << filmBytes << QByteArray();
        // Both ends of a byte range are included, so 100-199 is 100 bytes and matches mid(100,
        // 100).
        QTest::newRow("range") << film << QByteArray("bytes=100-199") << 206 << filmBytes.mid(100, 100)
                               << QByteArray("bytes 100-199/1000");
        QTest::newRow("open range") << film << QByteArray("bytes=990-") << 206 << filmBytes.mid(990)
                                    << QByteArray("bytes 990-999/1000");
        // A range without a start counts from the end: the last 10 of 1000 bytes begin at 990,
        // which gives the same Content-Range as the open range above.
        QTest::newRow("last bytes") << film << QByteArray("bytes=-10") << 206 << filmBytes.right(10)
                                    << QByteArray("bytes 990-999/1000");
        // The last valid offset is 999, so 1000 is the first that cannot be served. The 416 answer
        // then states only the full size.
        QTest::newRow("past the end") << film << QByteArray("bytes=1000-") << 416 << QByteArray()
                                      << QByteArray("bytes */1000");
        // The clip of this film must still be unmade when the row runs. The only clip made in this
        // class is a live one, in a later test.
        QTest::newRow("clip not made yet") << "/movie/demo/demo/1002.mp4" << QByteArray() << 503 << QByteArray()
                                           << QByteArray();
        QTest::newRow("wrong password") << "/movie/demo/nope/1001.mp4" << QByteArray() << 401 << QByteArray()
                                        << QByteArray();
        QTest::newRow("unknown film") << "/movie/demo/demo/999.mp4" << QByteArray() << 404 << QByteArray() << QByteArray();
        // Read like 603205, this id asks for season 9, episode 99 of series 603, which has only
        // three seasons.
        QTest::newRow("unknown episode") << "/series/demo/demo/603999.mp4" << QByteArray() << 404 << QByteArray()
                                         << QByteArray();
        QTest::newRow("unknown logo") << demoLogoPath(999) << QByteArray() << 404 << QByteArray() << QByteArray();
        // 1001 is a valid film id, so this row shows that posters are looked up by kind and not by
        // number alone.
        QTest::newRow("unknown poster") << demoPosterPath("series", 1001) << QByteArray() << 404 << QByteArray()
                                        << QByteArray();
        // Channel 104 is also the one whose guide table shows no archive in
        // shortGuideOfTheAccount.
        QTest::newRow("replay of a channel without archive") << "/timeshift/demo/demo/60/2024-01-05:20-30/104.ts"
                                                             << QByteArray() << 404 << QByteArray() << QByteArray();
    }

    void streamLinks()
    {
        QFETCH(QString, link);
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentRange);
        HttpHeaders headers;
        if (!range.isEmpty())
            headers.append({"Range", range});
        const HttpResponse answer = get(provider->url(link), RequestKind::playerApi, headers);
        QCOMPARE(answer.status, status);
        if (!body.isEmpty())
            QCOMPARE(answer.body, body);
        if (!contentRange.isEmpty())
            QCOMPARE(answer.header("content-range"), contentRange);
        // A clip that is not ready is a passing state, so the answer has to tell the player when
        // to try again.
        if (status == 503)
            QVERIFY(answer.header("retry-after"));
    }

    // Needs ffmpeg: one live clip is made, then the stream is read across the end of its loop.
    void liveStreamRunsOnWithoutJumps()
    {
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty())
            QSKIP("ffmpeg is not installed");
        // Both spies are attached before make() so that no signal is missed. wait() itself only
        // notices signals sent after it begins, so the clip must finish later than make() returns.
        QSignalSpy made(media.get(), &DemoMedia::clipMade);
        QSignalSpy failed(media.get(), &DemoMedia::failed);
        media->make({DemoMedia::liveClip(0)});
        QVERIFY(made.wait(60'000));
        QCOMPARE(failed.count(), 0);
        // A new DemoMedia knows only what is on disk, so this shows that the clip was stored under
        // its final name.
        QVERIFY(!DemoMedia(cache.path()).missing().contains(DemoMedia::liveClip(0)));

        // The window moves on with the clock.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QByteArray playlist = media->livePlaylist(0, now).body;
        // An end tag would tell a player that the stream is complete, and it would stop reloading
        // the playlist.
        QVERIFY(!playlist.contains("#EXT-X-ENDLIST"));
        const QByteArray later = media->livePlaylist(0, now.addSecs(10)).body;
        const auto sequence = [](const QByteArray &text) {
            static const QRegularExpression tag(QStringLiteral("#EXT-X-MEDIA-SEQUENCE:(\\d+)"));
            return tag.match(QString::fromLatin1(text)).captured(1).toLongLong();
        };
        // With pieces of 2 seconds, for example, the number would rise by 5. The result is the
        // same at any moment only while segmentSeconds divides 10 evenly.
        QCOMPARE(sequence(later), sequence(playlist) + 10 / DemoMedia::segmentSeconds);

        // The last pieces of one round and the first of the next, as a player fetches them.
        const qint64 piecesPerRound = media->recordingPlaylist(0).body.count("#EXTINF");
        QVERIFY(piecesPerRound > 2);
        QByteArray stream;
        // With 10 pieces per round this fetches 18, 19, 20 and 21: the last two of one round and
        // the first two of the next. Piece numbers keep rising across rounds instead of starting
        // again at 0.
        for (qint64 k = 2 * piecesPerRound - 2; k <= 2 * piecesPerRound + 1; ++k) {
            const HttpResponse piece = get(provider->url(DemoMedia::segmentPath(0, k)));
            QCOMPARE(piece.status, 200);
            stream += piece.body;
        }
        QFile file(cache.filePath("seam.ts"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stream);
        // Closing writes out buffered data, so that ffprobe, a separate process, reads the
        // complete file.
        file.close();
        QString errors;
        const auto times = packetTimes(file.fileName(), &errors);
        QVERIFY(times);
        QCOMPARE(errors, QString()); // continuity counters run on as well
        QCOMPARE(times->size(), 2);  // video and audio
        for (const QList<qint64> &dts : *times) {
            QVERIFY(dts.size() > 10);
            // Each stream has its own step, taken from its first two packets. A clock that
            // restarted or skipped at the seam would give one difference that is negative or too
            // large.
            const qint64 step = dts[1] - dts[0];
            for (qsizetype i = 1; i < dts.size(); ++i)
                QCOMPARE(dts[i] - dts[i - 1], step);
        }
    }
};

QTEST_MAIN(TestDemoProvider)
#include "tst_demo_provider.moc"
