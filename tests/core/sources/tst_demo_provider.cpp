// The demo provider, served on a random loopback port and read over real HTTP by the program's
// own sources and parsers: what a newcomer adds must work as the program expects it to.

#include "demo_media.h"
#include "demo_server.h"
#include "fake_provider.h"
#include "test_support.h"

#include "guide/epg_parser.h"
#include "net/gzip.h"
#include "sources/http_refusal.h"
#include "inbox/device_identity.h"
#include "sources/m3u_source.h"
#include "inbox/playlist_inbox.h"
#include "sources/xtream_link.h"
#include "sources/xtream_source.h"

#include <QImage>
#include <QRegularExpression>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace epg;

namespace {
// A thousand bytes whose values repeat every 251, which keeps the pattern out of step with round
// offsets. Byte 100 holds 100 and byte 990 holds 237 (990 - 3 * 251), so a range cut at a slightly
// wrong place does not compare equal.
const QByteArray filmBytes = [] {
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += char(i % 251);
    return bytes;
}();

// Leaves m3uUrl unset. The inbox test compares a received playlist with this whole config, so the
// name "Demo" has to match the one it sends in its form.
PlaylistConfig xtreamConfig(const QString &server, const DemoAccount &account)
{
    PlaylistConfig config;
    config.name = QStringLiteral("Demo");
    config.server = server;
    config.username = account.username;
    config.password = account.password;
    return config;
}

// The inbox key of one test device, kept in memory.
class MemoryInboxKeys final : public InboxKeyStore {
public:
    OptString storedKey() const override { return _key; }
    QCoro::Task<void> storeKey(QString key) override
    {
        _key = std::move(key);
        co_return;
    }

private:
    OptString _key;
};

// The same hash on each call. The inbox test needs that: the inbox asks for it once, and the
// upload form is filled from a second call, and both must mean the same device.
QCoro::Task<OptString> testDeviceHash()
{
    co_return QStringLiteral("5f1c2b3a4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f708192a3b4c5d6e7f8");
}

// Packet times of every stream of an MPEG-TS file, read by ffprobe: stream index -> DTS list.
std::optional<QMap<int, QList<qint64>>> packetTimes(const QString &file, QString *errors)
{
    QProcess probe;
    // With "-v warning" the error output holds nothing but warnings and errors, so an empty text
    // means a clean stream. "csv=p=0" drops the section name, leaving lines such as "0,126000":
    // stream index, then DTS.
    probe.start(QStringLiteral("ffprobe"), {"-v", "warning", "-show_entries", "packet=stream_index,dts", "-of", "csv=p=0", file});
    // A missing program, a run over 30 seconds and a failing exit code all give nullopt, and
    // *errors is then left as it was.
    if (!probe.waitForFinished(30'000) || probe.exitCode() != 0)
        return std::nullopt;
    *errors = QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
    QMap<int, QList<qint64>> times;
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        // Skips the empty piece after the last line break and packets without a time.
        if (fields.size() >= 2 && !fields[1].isEmpty())
            times[fields[0].toInt()].append(fields[1].toLongLong());
    }
    return times;
}
} // namespace

class TestDemoProvider : public QObject {
    Q_OBJECT
    QTemporaryDir cache;
    // The order of these members matters: demo is built on provider and media, and as the later
    // member it is destroyed before them.
    std::unique_ptr<FakeProvider> provider;
    std::unique_ptr<DemoMedia> media;
    std::unique_ptr<DemoServer> demo;
    std::shared_ptr<HttpClient> http;
    bool liveClips = false; // the first two live clips are made when ffmpeg is there

    // Waits for the answer, so the tests read as plain sequences. An HTTP error status comes back
    // as a normal answer for the test to compare.
    HttpResponse get(const QUrl &url, RequestKind kind = RequestKind::playerApi, HttpHeaders headers = {})
    {
        return await(http->send(HttpRequest{url, kind, "GET", std::move(headers), {}}));
    }

    // A stream link answers with media that begins so; 503 instead when there is no ffmpeg.
    void expectStream(const QString &link, const QByteArray &start)
    {
        // A failed check in here returns from this helper only. The calling test runs on, though
        // it is already marked as failed.
        const HttpResponse answer = get(QUrl(link));
        QCOMPARE(answer.status, liveClips ? 200 : 503);
        if (liveClips)
            QVERIFY2(answer.body.startsWith(start), answer.body.left(40).constData());
    }

    // Streams carry the account in the path: kind "live" and file "101.m3u8" give
    // /live/demo/demo/101.m3u8 on the demo server.
    QString streamLink(const QString &kind, const QString &file) const
    {
        return demo->server() + QStringLiteral("/%1/demo/demo/%2").arg(kind, file);
    }

private slots:
    // Prepares the cache folder first and creates the shared media object afterwards, because
    // cacheKeepsMadeClipsOnly checks what that object did with the files it found.
    void initTestCase()
    {
        QVERIFY(cache.isValid());
        // One clip "already made" by an earlier run, and one a stopped run left half made.
        const QString folder = DemoMedia(cache.path()).folder();
        // The content is no video, only known bytes. That is enough for the range tests, which
        // compare what is served byte by byte.
        QFile film(folder + "/film-1.mp4");
        QVERIFY(film.open(QIODevice::WriteOnly));
        film.write(filmBytes);
        film.close();
        QFile leftover(folder + "/.making-1-1-film-2.mp4");
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        // Two hours old, which marks it as abandoned. Qt can set the time only while the file is
        // open, so close() comes after this line.
        QVERIFY(leftover.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
        leftover.close();
        // ... and one another provider sharing the folder is making right now.
        QFile working(folder + "/.making-2-1-film-3.mp4");
        // Keeps its fresh modification time, the one thing besides the name that sets it apart
        // from the leftover above.
        QVERIFY(working.open(QIODevice::WriteOnly));
        working.close();

        provider = std::make_unique<FakeProvider>();
        QVERIFY(provider->listen());
        media = std::make_unique<DemoMedia>(cache.path());
        demo = std::make_unique<DemoServer>(*provider, *media);
        http = std::make_shared<HttpClient>(testLimits(std::chrono::seconds(10)));

        // Without ffmpeg the tests still run: liveClips stays false, expectStream then wants 503,
        // and the tests that need real video skip themselves.
        if (!QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
            // Both spies exist before make() is called, so no signal can be missed.
            QSignalSpy done(media.get(), &DemoMedia::done);
            QSignalSpy failed(media.get(), &DemoMedia::failed);
            // Only two looks are made here, to keep the start short. A test that fetches a stream
            // must use a channel with one of them.
            media->make({DemoMedia::liveClip(0), DemoMedia::liveClip(1)});
            QVERIFY(done.wait(60'000));
            QCOMPARE(failed.count(), 0);
            liveClips = true;
        }
    }

    void cacheKeepsMadeClipsOnly()
    {
        // A file under its final name counts as made, whatever is in it. The half-made film-2 does
        // not count, since it only existed under its working name.
        QVERIFY(!media->missing().contains("film-1.mp4"));
        QVERIFY(media->missing().contains("film-2.mp4"));
        // The old working file is gone and the fresh one is kept: deleting that one would pull the
        // file away from a provider still writing it.
        QVERIFY(!QFile::exists(media->folder() + "/.making-1-1-film-2.mp4"));
        QVERIFY(QFile::exists(media->folder() + "/.making-2-1-film-3.mp4"));
        // Every clip the catalogue plays is one the media makes.
        for (const DemoFilm &film : demo->catalog().films)
            QVERIFY2(DemoMedia::fileClips().contains(film.clip), qPrintable(film.clip));
        for (const DemoSeries &series : demo->catalog().series)
            QVERIFY2(DemoMedia::fileClips().contains(series.clip), qPrintable(series.clip));
        // A look is an index, so it must lie between 0 and liveLooks - 1.
        for (const DemoChannel &channel : demo->catalog().channels)
            QVERIFY(channel.look >= 0 && channel.look < DemoMedia::liveLooks);
    }

    // Two providers on one cache (tests running side by side) making the same clip at once.
    void providersSharingTheCacheBothGetTheClip()
    {
        if (!liveClips)
            QSKIP("ffmpeg is not installed");
        // A third look, which initTestCase did not make, so both objects really have work to do.
        const QString clip = DemoMedia::liveClip(2);
        DemoMedia first(cache.path());
        DemoMedia second(cache.path());
        QSignalSpy firstDone(&first, &DemoMedia::done);
        QSignalSpy secondDone(&second, &DemoMedia::done);
        QSignalSpy firstFailed(&first, &DemoMedia::failed);
        QSignalSpy secondFailed(&second, &DemoMedia::failed);
        // Both are started before the event loop runs again, so neither can have finished when the
        // other begins.
        first.make({clip});
        second.make({clip});
        // QSignalSpy::wait() returns true only for a new signal. The second provider may finish
        // while the first is being waited for, and waiting for it again would then run into the 60
        // seconds, so the count is looked at first.
        QVERIFY(firstDone.count() == 1 || firstDone.wait(60'000));
        QVERIFY(secondDone.count() == 1 || secondDone.wait(60'000));
        QCOMPARE(firstFailed.count() + secondFailed.count(), 0);
        QVERIFY(!first.missing().contains(clip));
    }

    void xtreamAccountLoadsTheCatalogue()
    {
        // Reads the account the way the program does: log in first, then categories, items and
        // series details. Sizes are compared with the catalogue that the demo server itself
        // serves.
        XtreamSource source(xtreamConfig(demo->server(), DemoServer::xtreamAccount()), http);
        const std::optional<AccountInfo> account = await(source.login());
        QVERIFY(account);
        QCOMPARE(account->status.value_or(""), "Active");
        QVERIFY(account->expiresAt && *account->expiresAt > QDateTime::currentDateTime());
        // Compared with zero because the demo server and the test share one clock and time zone.
        QCOMPARE(source.serverOffset(), std::chrono::minutes(0));

        const DemoCatalog &catalog = demo->catalog();
        QCOMPARE(await(source.categories(ContentType::live)).size(), catalog.liveCategories.size());
        const QList<MediaItem> channels = await(source.items(ContentType::live));
        QCOMPARE(channels.size(), catalog.channels.size());
        // A lower bound of its own: the comparison above would also hold if the catalogue had
        // shrunk to a handful of channels.
        QVERIFY(channels.size() >= 24);
        // The first channel is number 101, and its place in the list is relied on here.
        QCOMPARE(channels[0].archiveDays, qint64(3));
        QCOMPARE(channels[0].epgChannelId.value_or(""), "harbor.news");
        QCOMPARE(channels[0].url.value_or(""), streamLink("live", "101.m3u8"));

        const QList<MediaItem> films = await(source.items(ContentType::movie));
        QCOMPARE(films.size(), catalog.films.size());
        // Finds the one kind of film that is told apart by its file ending. The lambda reads url
        // without a check, so a film without a link would break it.
        const auto languages = std::find_if(films.cbegin(), films.cend(),
                                            [](const MediaItem &f) { return f.url->endsWith(".mkv"); });
        QVERIFY(languages != films.cend());
        QVERIFY(languages->name.startsWith("The Two Voices"));

        const QList<MediaItem> shows = await(source.items(ContentType::series));
        QCOMPARE(shows.size(), catalog.series.size());
        // Relies on the catalogue order: the third series has the number 603.
        const SeriesDetails details = await(source.seriesDetails(shows[2])); // Office Hours: 5, 5 and 3 episodes
        QCOMPARE(details.seasons.keys(), (QList<qint64>{1, 2, 3}));
        QCOMPARE(details.seasons[3].size(), 3);
        // Seasons are looked up by their number but episodes by position, so [2][4] is the fifth
        // episode of season 2: 603, then 2, then 05.
        QCOMPARE(details.seasons[2][4].url, streamLink("series", "603205.mp4"));
        QVERIFY(details.cover && details.cover->endsWith("/images/poster/series-603.png"));

        // The right user with a wrong password must make login() throw, not return an empty
        // account.
        PlaylistConfig wrong = xtreamConfig(demo->server(), {"demo", "wrong"});
        QVERIFY_THROWS_EXCEPTION(PlaylistException, await(XtreamSource(wrong, http).login()));
    }

    void m3uLinkLoadsWithGuideAndCatchup()
    {
        PlaylistConfig config;
        config.name = QStringLiteral("Demo M3U");
        config.m3uUrl = demo->m3uLink().toString();
        M3uSource source(config, http);
        // Loads the playlist; the guide addresses of its header are read after it.
        await(source.login());
        QCOMPARE(source.headerGuideUrls(), QStringList{demo->guideLink().toString()});

        const DemoCatalog &catalog = demo->catalog();
        const QList<MediaItem> channels = await(source.items(ContentType::live));
        QCOMPARE(channels.size(), catalog.channels.size());
        QCOMPARE(await(source.items(ContentType::movie)).size(), catalog.films.size());
        const QList<MediaItem> shows = await(source.items(ContentType::series));
        QCOMPARE(shows.size(), catalog.series.size());
        // Looked up by name rather than by position as in the Xtream test, so the order of series
        // in an M3U does not matter here.
        const auto office = std::find_if(shows.cbegin(), shows.cend(), [](const MediaItem &s) { return s.name == "Office Hours"; });
        QVERIFY(office != shows.cend());
        QCOMPARE(await(source.seriesDetails(*office)).seasons.keys(), (QList<qint64>{1, 2, 3}));

        // Returns a copy and does not check the search result, so the name asked for must exist in
        // the catalogue.
        const auto channel = [&channels](const QString &name) {
            return *std::find_if(channels.cbegin(), channels.cend(), [&name](const MediaItem &c) { return c.name == name; });
        };
        // A channel without guide id is matched to the guide by its name.
        QVERIFY(await(source.nowNext(channel("UK: Metro 24 HD"))).now);

        // The three catch-up forms; recordings of the first two looks are made in initTestCase.
        const MediaItem news = channel("Harbor News");
        // The oldest programme comes first. It lies in the past and within the days the channel
        // keeps, so it can be replayed.
        const QList<EpgProgram> guide = await(source.guide(news));
        QVERIFY(!guide.isEmpty() && guide.first().hasArchive);
        // First form: the link has a path of its own, with the start time as a parameter.
        const OptString replay = source.replayUrl(news, guide.first());
        QVERIFY(replay && replay->startsWith(demo->server() + "/catchup/demo/demo/101.ts?start="));
        // 0x47 is the sync byte that opens each MPEG-TS packet, so the answer is video and not an
        // error page.
        expectStream(*replay, "\x47");

        const MediaItem sport = channel("Atlas Sport 1");
        // Second form: the live link with the time added as "utc". What comes back is an HLS
        // playlist, hence the other start.
        const OptString shifted = source.replayUrl(sport, await(source.guide(sport)).first());
        QVERIFY(shifted && shifted->contains(".m3u8?utc="));
        expectStream(*shifted, "#EXTM3U");
        if (liveClips)
            QVERIFY(get(QUrl(*shifted)).body.contains("#EXT-X-ENDLIST")); // a recording, not the live stream
        // Third form. Only the link is checked and nothing is fetched.
        const MediaItem nature = channel("Planet Wild");
        const OptString appended = source.replayUrl(nature, await(source.guide(nature)).first());
        QVERIFY(appended && appended->contains(".m3u8?utc="));
        // This channel has a guide, so there is a programme to ask for, but no catch-up: replayUrl
        // must give nothing instead of a link that fails.
        const MediaItem cinema = channel("Cinema One");
        QVERIFY(!source.replayUrl(cinema, await(source.guide(cinema)).first()));
    }

    void refusedLinkOffersXtream()
    {
        const QString link = demo->refusedLink().toString();
        // The link carries an account, and this is what makes a login check possible further down.
        const std::optional<XtreamLinkDetails> details = parseXtreamLink(link);
        QVERIFY(details);
        QCOMPARE(details->username, DemoServer::refusedAccount().username);

        // Fetched once by hand, because both classifyRefusal and refused() work on an answer
        // already received.
        const HttpResponse answer = get(demo->refusedLink(), RequestKind::playlist);
        QCOMPARE(answer.status, 403);
        QCOMPARE(classifyRefusal(answer).source, RefusalSource::cloudflareChallenge);
        PlaylistConfig config;
        config.name = QStringLiteral("Refused");
        config.m3uUrl = link;
        // refused() makes its own request here: it tries the account of the link on the player API
        // and puts the result into the exception.
        const PlaylistException failure = await(refused(answer, config, http));
        QCOMPARE(failure.sameAccountWorksViaXtream, std::optional<bool>(true));
        QVERIFY(failure.details->contains("same account via Xtream API: works"));
        QVERIFY(failure.details->contains("behind Cloudflare"));
        // The account of the link, entered as Xtream Codes, loads.
        QVERIFY(await(XtreamSource(xtreamConfig(details->server, DemoServer::refusedAccount()), http).login()));
    }

    void refusedPlainLinkIsDiagnosed()
    {
        // No account inside, so no way round: the user reads why, and the note names the Ray ID.
        const QString link = demo->refusedPlainLink().toString();
        // With no username and password in the link there is nothing to log in with, so
        // sameAccountWorksViaXtream ends up empty below and not false.
        QVERIFY(!parseXtreamLink(link));
        const HttpResponse answer = get(demo->refusedPlainLink(), RequestKind::playlist);
        QCOMPARE(answer.status, 403);
        const Refusal refusal = classifyRefusal(answer);
        QCOMPARE(refusal.source, RefusalSource::cloudflareChallenge);
        // Compared by its beginning only, since Cloudflare adds a data centre suffix to a Ray ID,
        // as in "-FRA".
        QVERIFY(refusal.rayId.value_or(QString()).startsWith(QString::fromLatin1(DemoServer::refusedPlainRayId())));
        PlaylistConfig config;
        config.name = QStringLiteral("Refused");
        config.m3uUrl = link;
        const PlaylistException failure = await(refused(answer, config, http));
        QVERIFY(failure.message().contains(QStringLiteral("Cloudflare")));
        QCOMPARE(failure.sameAccountWorksViaXtream, std::nullopt);
        QVERIFY(failure.details->contains(QString::fromLatin1(DemoServer::refusedPlainRayId())));
        // The instructions shown to the newcomer must carry the very link that is tested here.
        QVERIFY(demo->instructions().contains(link));
    }

    void guideCoversYesterdayToTomorrow()
    {
        const HttpResponse answer = get(demo->guideLink(), RequestKind::guideLink);
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.body.startsWith("\x1f\x8b")); // a gzip file, as guides usually are
        // The decoder gets the unpacking as a function. A damaged archive is reported as nullopt,
        // and an intact one hands over its data.
        const QByteArray xml = decodeGuideBody(answer.body, [](const QByteArray &gzip) -> std::optional<QByteArray> {
            GunzipResult result = gunzip(gzip);
            return result.ok() ? std::optional(result.data) : std::nullopt;
        });

        // The index leads to a guide id from two kinds of key: the id itself, and the simplified
        // form of a display name. The second is how a channel without guide id finds its
        // programmes.
        const ChannelNameIndex names = parseXmltvChannelNames(xml);
        QCOMPARE(names.value("metro24"), "metro24");
        QCOMPARE(names.value(channelNameKey("UK: Metro 24 HD")), "metro24");

        // A set, so channels that share a guide id count once. The guide is therefore compared
        // with ids.size() and not with the number of channels.
        QSet<QString> ids;
        for (const DemoChannel &channel : demo->catalog().channels)
            ids.insert(channel.guideId);
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime yesterday(now.date().addDays(-1), QTime(0, 0));
        const QDateTime afterTomorrow(now.date().addDays(2), QTime(0, 0));
        // Keeps seven days back and 36 hours ahead. The lower limit lies well before yesterday and
        // cuts nothing off, while the upper one may fall inside tomorrow.
        const GuideMap guide = parseXmltv(xml, ids, now.addDays(-7), now.addSecs(36 * 3600));
        QCOMPARE(guide.size(), ids.size());
        for (const QString &id : guide.channelIds()) {
            const QList<EpgProgram> programmes = guide.programs(id);
            QCOMPARE(programmes.first().start, yesterday);
            // The earlier of the two ends counts. At 10:00 the window closes at 22:00 tomorrow, so
            // the guide need only reach that. At 14:00 it closes at 02:00 a day later, past the
            // end of the guide, so midnight is what is asked for.
            QVERIFY(programmes.last().stop >= std::min(afterTomorrow, now.addSecs(36 * 3600)));
            // Starts at 1 because each programme is compared with the one before it.
            for (qsizetype i = 1; i < programmes.size(); ++i)
                QCOMPARE(programmes[i].start, programmes[i - 1].stop); // no gaps, no overlaps
            QVERIFY(nowNextFrom(programmes, now).now);
        }
    }

    void xtreamGuideAndReplay()
    {
        XtreamSource source(xtreamConfig(demo->server(), DemoServer::xtreamAccount()), http);
        QVERIFY(await(source.login()));
        const QList<MediaItem> channels = await(source.items(ContentType::live));
        // Ids are text in MediaItem, so the number is converted first. As above, the channel must
        // exist.
        const auto channel = [&channels](int id) {
            return *std::find_if(channels.cbegin(), channels.cend(),
                                 [id](const MediaItem &c) { return c.id == QString::number(id); });
        };
        const QDateTime now = QDateTime::currentDateTime();

        const MediaItem news = channel(101);
        // peekNowNext does not ask the server; it returns only what is already there. So it is
        // empty before nowNext has run and filled after it.
        QVERIFY(!source.peekNowNext(news));
        const NowNext current = await(source.nowNext(news));
        // The start belongs to a programme and the stop does not; at the exact change only the
        // next one is on.
        QVERIFY(current.now && current.now->start <= now && now < current.now->stop);
        QVERIFY(current.next);
        QVERIFY(source.peekNowNext(news));
        // Music channels have no short guide: their programmes come from the full guide.
        QVERIFY(await(source.nowNext(channel(501))).now);

        const QList<EpgProgram> guide = await(source.guide(news));
        QVERIFY(guide.first().hasArchive);
        // The last programme is still to come, so there is no recording of it.
        QVERIFY(!guide.last().hasArchive);
        const OptString replay = source.replayUrl(news, guide.first());
        QVERIFY(replay && replay->startsWith(demo->server() + "/timeshift/demo/demo/"));
        expectStream(*replay, "\x47");

        // A channel without archive still has a guide, but no replay link. streamLinks asks for
        // the same channel by hand and expects 404.
        const MediaItem business = channel(104);
        QVERIFY(!source.replayUrl(business, await(source.guide(business)).first()));
    }

    // The demo website sends a playlist that a program built for the demo inbox receives.
    void inboxReceivesFromTheWebsite()
    {
        const HttpResponse home = get(provider->url("/"), RequestKind::inbox);
        QCOMPARE(home.status, 200);
        QVERIFY(home.body.contains(demo->uploadPage().toEncoded()));

        // The inbox gets a key store that starts empty, so it opens like a freshly installed
        // program.
        PlaylistInbox inbox(PlaylistInbox::endpointFrom(demo->inboxAddress()), http, std::make_unique<MemoryInboxKeys>(),
                            &testDeviceHash);
        // open() has to come first: the upload form needs the code it returns. fetch() can find
        // something only after the form was posted.
        const OptString code = await(inbox.open());
        QVERIFY(code);
        const DemoAccount account = DemoServer::xtreamAccount();
        // The same steps as a person at the website: device id in its displayed form, the code,
        // then the account.
        const QByteArray form = encodeQuery({{"device_id", DeviceIdentity::formatDeviceId(*await(testDeviceHash()))},
                                             {"code", *code}, {"type", "xtream"}, {"name", "Demo"},
                                             {"server", demo->server()}, {"username", account.username},
                                             {"password", account.password}});
        QCOMPARE(await(http->post(demo->uploadPage(), form, "application/x-www-form-urlencoded", RequestKind::inbox)).status,
                 200);
        // Compares the whole config, so a field lost or swapped on the way from form to inbox
        // shows up.
        QCOMPARE(await(inbox.fetch()), QList<PlaylistConfig>{xtreamConfig(demo->server(), account)});
    }

    // One row for each kind of picture, with numbers taken from the catalogue; the size tells the
    // kinds apart.
    void artworkIsDrawn_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("logo") << demoLogoPath(701) << QSize(256, 256);
        QTest::newRow("film poster") << demoPosterPath("film", 1201) << QSize(300, 450);
        QTest::newRow("series cover") << demoPosterPath("series", 604) << QSize(300, 450);
        QTest::newRow("episode still") << demoStillPath("603205") << QSize(320, 180);
    }

    void artworkIsDrawn()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const HttpResponse answer = get(provider->url(path));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.header("content-type"), "image/png");
        // Data that is not a PNG gives a null image of size 0 x 0, so this also proves that the
        // body can be decoded.
        QCOMPARE(QImage::fromData(answer.body, "PNG").size(), size);
    }

    // An empty body or contentRange means "not compared", not "must be empty"; streamLinks skips
    // the check then.
    void streamLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentRange");

        const QString film = "/movie/demo/demo/1001.mp4"; // plays film-1.mp4, made "earlier"
        QTest::newRow("whole film") << film << QByteArray() << 200 << filmBytes << QByteArray();
        // Both ends of a byte range are included: 100-199 is 100 bytes.
        QTest::newRow("range") << film << QByteArray("bytes=100-199") << 206 << filmBytes.mid(100, 100)
                               << QByteArray("bytes 100-199/1000");
        QTest::newRow("open range") << film << QByteArray("bytes=990-") << 206 << filmBytes.mid(990)
                                    << QByteArray("bytes 990-999/1000");
        // A suffix range counts from the end: the last 10 of 1000 bytes are 990 to 999, the same
        // as the open range above.
        QTest::newRow("last bytes") << film << QByteArray("bytes=-10") << 206 << filmBytes.right(10)
                                    << QByteArray("bytes 990-999/1000");
        // The last valid offset is 999, so 1000 is the first that cannot be served. The answer
        // then names only the full size.
        QTest::newRow("past the end") << film << QByteArray("bytes=1000-") << 416 << QByteArray()
                                      << QByteArray("bytes */1000");
        // A known film whose clip is missing: 503 says "try again later", unlike the 404 of a film
        // that does not exist.
        QTest::newRow("clip not made yet") << "/movie/demo/demo/1002.mp4" << QByteArray() << 503 << QByteArray()
                                           << QByteArray();
        QTest::newRow("wrong password") << "/movie/demo/nope/1001.mp4" << QByteArray() << 401 << QByteArray()
                                        << QByteArray();
        QTest::newRow("unknown film") << "/movie/demo/demo/999.mp4" << QByteArray() << 404 << QByteArray() << QByteArray();
        QTest::newRow("unknown episode") << "/series/demo/demo/603999.mp4" << QByteArray() << 404 << QByteArray()
                                         << QByteArray();
        QTest::newRow("unknown logo") << demoLogoPath(999) << QByteArray() << 404 << QByteArray() << QByteArray();
        // Office Hours has three seasons, so an episode still of a sixth is unknown.
        QTest::newRow("unknown episode still") << demoStillPath("603601") << QByteArray() << 404 << QByteArray()
                                               << QByteArray();
        // 1001 exists, but as a film. Asked for as a series it must not be found.
        QTest::newRow("unknown poster") << demoPosterPath("series", 1001) << QByteArray() << 404 << QByteArray()
                                        << QByteArray();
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
        // Without a range no header is sent at all, since an empty Range header would be a
        // different request.
        if (!range.isEmpty())
            headers.append({"Range", range});
        const HttpResponse answer = get(provider->url(link), RequestKind::playerApi, headers);
        QCOMPARE(answer.status, status);
        if (!body.isEmpty())
            QCOMPARE(answer.body, body);
        if (!contentRange.isEmpty())
            QCOMPARE(answer.header("content-range"), contentRange);
        // A player must be told when to ask again, so each 503 has to carry the waiting time.
        if (status == 503)
            QVERIFY(answer.header("retry-after"));
    }

    // Needs ffmpeg: a live stream read across the end of its loop.
    void liveStreamRunsOnWithoutJumps()
    {
        if (!liveClips || QStandardPaths::findExecutable("ffprobe").isEmpty())
            QSKIP("ffmpeg is not installed");
        // A new object knows only what is on disk, so this proves that the clip was stored and not
        // merely remembered by media.
        QVERIFY(!DemoMedia(cache.path()).missing().contains(DemoMedia::liveClip(0)));

        // The window moves on with the clock.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The time is passed in, so ten seconds can be skipped without waiting for them.
        const QByteArray playlist = media->livePlaylist(0, now).body;
        QVERIFY(!playlist.contains("#EXT-X-ENDLIST"));
        const QByteArray later = media->livePlaylist(0, now.addSecs(10)).body;
        const auto sequence = [](const QByteArray &text) {
            static const QRegularExpression tag(QStringLiteral("#EXT-X-MEDIA-SEQUENCE:(\\d+)"));
            return tag.match(QString::fromLatin1(text)).captured(1).toLongLong();
        };
        // The sequence number counts segments, so ten seconds move it by ten divided by the
        // segment length. This is exact at each moment only while that length divides ten evenly.
        QCOMPARE(sequence(later), sequence(playlist) + 10 / DemoMedia::segmentSeconds);

        // The last pieces of one round and the first of the next, as a player fetches them.
        const qint64 piecesPerRound = media->recordingPlaylist(0).body.count("#EXTINF");
        QVERIFY(piecesPerRound > 2);
        QByteArray stream;
        // Segment numbers run on across rounds. With 10 pieces per round this fetches 18, 19, 20
        // and 21, and the seam lies between 19 and 20.
        for (qint64 k = 2 * piecesPerRound - 2; k <= 2 * piecesPerRound + 1; ++k) {
            const HttpResponse piece = get(provider->url(DemoMedia::segmentPath(0, k)));
            QCOMPARE(piece.status, 200);
            // MPEG-TS pieces can simply be joined end to end, so one file shows ffprobe what a
            // player sees.
            stream += piece.body;
        }
        QFile file(cache.filePath("seam.ts"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stream);
        // Closed before ffprobe reads it, otherwise the last bytes could still be in the buffer.
        file.close();
        QString errors;
        const auto times = packetTimes(file.fileName(), &errors);
        QVERIFY(times);
        QCOMPARE(errors, QString()); // continuity counters run on as well
        QCOMPARE(times->size(), 2);  // video and audio
        for (const QList<qint64> &dts : *times) {
            QVERIFY(dts.size() > 10);
            // The first distance sets the measure for the whole stream. A jump, a repeat or a step
            // back at the seam would give a different one.
            const qint64 step = dts[1] - dts[0];
            for (qsizetype i = 1; i < dts.size(); ++i)
                QCOMPARE(dts[i] - dts[i - 1], step);
        }
    }
};

// Not the guiless main of the other tests: the demo's pictures are drawn in this process, and
// parts of Qt's painting, such as fonts, need a GUI application object.
QTEST_MAIN(TestDemoProvider)
#include "tst_demo_provider.moc"
