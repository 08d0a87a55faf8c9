/*
 * Runs M3uSource against a fake HTTP provider or a file in a temporary folder, and compares the
 * catalogues, series details and error texts that come out. A test registers a response with
 * serve(), builds a source through linkSource() or source(), and blocks on its coroutines with
 * await(). Most tests feed in the list built by playlist(), so the counts and orders they expect
 * hang on its entries and change with them. The provider's record of requests shows whether an
 * answer needed a download or came from what the source had kept.
 */
#include "fake_provider.h"
#include "test_support.h"
#include "sources/m3u_source.h"
#include "sources/xtream_source.h"

#include <QFile>
#include <QTest>

using namespace std::chrono_literals;

// downloadFailures() carries whole responses in a data column, and QTest stores column values
// through Qt's meta-type system.
Q_DECLARE_METATYPE(FakeResponse)

char *toString(const MediaItem &item)
{
    // Each arg() call fills the lowest markers still left: the first takes %1 to %7, the number
    // takes %8, the last takes %9 and %10. The calls must stay in this order or the values land
    // under the wrong labels. A "-" marks an optional without a value.
    const QString text = QStringLiteral("{id=%1 name=%2 type=%3 category=%4 image=%5 epg=%6 url=%7 archive=%8 mode=%9 source=%10}")
                             .arg(item.id, item.name, enumName(item.type), item.categoryId, item.image.value_or("-"),
                                  item.epgChannelId.value_or("-"), item.url.value_or("-"))
                             .arg(item.archiveDays)
                             .arg(item.catchupMode.value_or("-"), item.catchupSource.value_or("-"));
    // QTest releases the text with delete[], so it has to be a qstrdup() copy and not a pointer
    // into the temporary byte array.
    return qstrdup(text.toUtf8().constData());
}

namespace {

// True when the task fails with an error that is no message for the user.
template <typename T> bool failsWithoutMessage(QCoro::Task<T> &&task)
{
    // Handlers are tried from top to bottom, so PlaylistException must stand before the general
    // std::exception to be told apart from it.
    try {
        await(std::move(task));
    } catch (const PlaylistException &) {
        return false;
    } catch (const std::exception &) {
        return true;
    }
    // Reached when the task succeeds. That counts as false too, so a QVERIFY on this helper fails
    // both on success and on a message meant for the user.
    return false;
}

// Hands back the exception itself so that a test can compare both message() and details.
// Exceptions of other types pass through and fail the test.
template <typename T> PlaylistException failureOf(QCoro::Task<T> &&task)
{
    try {
        await(std::move(task));
    } catch (const PlaylistException &failure) {
        return failure;
    }
    // A task that succeeds yields this marker text, so the comparison with the expected message
    // fails and prints it.
    return PlaylistException(QStringLiteral("no failure"));
}

// Also checks that a group's id equals its name. A mismatch adds an extra row, so the comparison
// with the plain list of names fails and shows the id.
QStringList namesOf(const QList<Category> &categories)
{
    QStringList names;
    for (const Category &category : categories) {
        if (category.id != category.name)
            names.append(QStringLiteral("id/name differ: ") + category.id);
        names.append(category.name);
    }
    return names;
}

// The type is part of each row because a list can mix types: the series catalogue ends with "A
// Documentary|movie".
QStringList namesOf(const QList<MediaItem> &items)
{
    QStringList names;
    for (const MediaItem &item : items)
        names.append(item.name + QLatin1Char('|') + enumName(item.type));
    return names;
}

// Builds the two lines of one playlist entry. With group-title="Docs" and the title "A
// Documentary" the first line is #EXTINF:-1 group-title="Docs",A Documentary and the second is the
// link. Attributes must come before the comma, since the title starts after it.
QByteArray entry(const QByteArray &attributes, const QByteArray &title, const QString &link)
{
    return "#EXTINF:-1 " + attributes + ',' + title + '\n' + link.toUtf8() + '\n';
}

} // namespace

// QTest runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. One object serves the whole run, so members keep their state between tests
// unless init() replaces them.
class TestM3uSource : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeProvider> provider;
    // Made once for the whole run, so files stay until the end. Tests that write the same name
    // again replace the earlier content.
    QTemporaryDir dir;

    // Needs a listening provider, because the address comes from it. Call it before
    // provider.reset(), never after.
    QString link(const QString &path) const { return provider->baseUrl() + path; }

    // Takes the config by value so that it can set the name. Every source gets its own HttpClient,
    // and the limit reaches it through testLimits(), which lets a test that waits for a timeout
    // pass a short one.
    std::shared_ptr<M3uSource> source(PlaylistConfig config, std::chrono::milliseconds limit = 5s)
    {
        config.name = QStringLiteral("Test");
        return std::make_shared<M3uSource>(config, std::make_shared<HttpClient>(testLimits(limit)));
    }

    // The path must be the one given to serve(), since the provider looks responses up by it.
    std::shared_ptr<M3uSource> linkSource(const QString &path = QStringLiteral("/list.m3u"),
                                          std::chrono::milliseconds limit = 5s)
    {
        return source({.m3uUrl = link(path)}, limit);
    }

    // Live channels with and without catch-up, films, and series episodes of two shows spread
    // over two groups, plus a series link that names no episode.
    QByteArray playlist() const
    {
        // Eleven entries: four live, two films, five under /series/. The three spellings
        // "Show.Name", "show  name" and "Show Name" must fold into one show, so the five series
        // links give three rows. S01E02 stands before S01E01 to prove that episodes are sorted.
        // "News Two" has /series/ only in its query and stays live, "Both Words" has both path
        // words and is a film, and "Film One" carries catch-up attributes that a film must drop.
        return "#EXTM3U url-tvg=\"http://guide.example/a.xml,http://guide.example/b.xml\"\n"
            + entry("tvg-id=\"news.uk\" tvg-logo=\"http://img.example/news.png\" group-title=\"News\" catchup=\"Shift\" "
                    "catchup-days=\"3\"",
                    "News One", link("/live/u/p/1.ts"))
            + entry("group-title=\"Sports\" catchup-source=\"?utc={utc}\" catchup-days=\"2\"", "Sports One",
                    link("/live/u/p/2.ts"))
            + entry("group-title=\"News\" catchup=\"shift\" catchup-days=\"0\"", "News Two",
                    link("/live/u/p/3.ts?from=/series/"))
            + entry("group-title=\"Films\" catchup=\"shift\" catchup-days=\"5\" catchup-source=\"?x\"", "Film One",
                    link("/movie/u/p/10.mkv"))
            + entry("group-title=\"Shows A\"", "Show.Name.S01E02.1080p", link("/series/u/p/20.mkv"))
            + entry("tvg-logo=\"http://img.example/show.png\" group-title=\"Shows B\"", "show  name S01E01",
                    link("/series/u/p/21.mkv"))
            + entry("group-title=\"Films\"", "Both Words", link("/series/movie/u/p/11.mkv"))
            + entry("group-title=\"Shows A\"", "Show Name S02E01", link("/series/u/p/22.mkv"))
            + entry("group-title=\"Docs\"", "A Documentary", link("/series/u/p/23.mkv"))
            + entry("group-title=\"Shows B\" tvg-logo=\"http://img.example/other.png\"", "Other Show 1x05",
                    link("/series/u/p/24.mkv"))
            + entry("group-title=\"Sports\"", "Sports Two", link("/live/u/p/4.ts"));
    }

    // Stops the program on failure, because QVERIFY returns without a value and cannot be used in
    // a function that returns one. The file is closed when the function ends, so its bytes are on
    // disk before the caller uses the path.
    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
        return file.fileName();
    }

private slots:
    // Runs before every test and every data row. The new provider starts with no responses and no
    // recorded requests, so request counts begin at zero.
    void init()
    {
        QVERIFY(dir.isValid());
        provider = std::make_unique<FakeProvider>();
        QVERIFY(provider->listen());
    }

    // The rows pin down the rule: only the path of the address decides, "movie" is looked for
    // before "series", and whatever matches neither is live.
    void contentKind_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<ContentType>("kind");
        QTest::newRow("live") << "http://h.example/live/u/p/1.ts" << ContentType::live;
        QTest::newRow("film") << "http://h.example/movie/u/p/1.mkv" << ContentType::movie;
        QTest::newRow("episode") << "http://h.example/series/u/p/1.mkv" << ContentType::series;
        // This path holds both /series/ and /movie/, so the result depends on which is tested
        // first.
        QTest::newRow("film wins over series") << "http://h.example/series/x/movie/1.mkv" << ContentType::movie;
        QTest::newRow("series in the query") << "http://h.example/play.php?path=/series/1.mkv" << ContentType::live;
        QTest::newRow("movie in the fragment") << "http://h.example/a#/movie/1" << ContentType::live;
        QTest::newRow("letter case counts") << "http://h.example/Movie/1.mkv" << ContentType::live;
        // The unclosed bracket makes the address invalid, so the path is empty even though the
        // text contains /movie/.
        QTest::newRow("no parse: empty path") << "http://[broken/movie/1.mkv" << ContentType::live;
        QTest::newRow("not http") << "rtmp://h.example/series/1" << ContentType::series;
    }
    void contentKind()
    {
        QFETCH(QString, url);
        QFETCH(ContentType, kind);
        // The leading :: is required, because the slot of the same name hides the free function
        // here.
        QCOMPARE(::contentKind(url), kind);
    }

    // A header that names many guides gets its first five distinct ones downloaded, no more.
    void atMostFiveHeaderGuides()
    {
        QStringList links;
        for (int i = 0; i < 8; ++i)
            links << QStringLiteral("http://guide.example/%1.xml").arg(i);
        // The header holds nine addresses, numbers 0 to 7 and then 0 again. The expected result is
        // 0 to 4, in the order of the header.
        const QByteArray header = "#EXTM3U url-tvg=\"" + links.join(',').toUtf8() + ',' + links[0].toUtf8() + "\"\n";
        provider->serve("/list.m3u", FakeResponse::m3u(header + "#EXTINF:-1,One\nhttp://tv.example/1.ts\n"));
        auto m3u = linkSource();
        // headerGuideUrls() is not awaited, so a load must have finished before it is read. The
        // entry has no group-title and still has to produce one category.
        QCOMPARE(await(m3u->categories(ContentType::live)).size(), 1);
        QCOMPARE(m3u->headerGuideUrls(), links.mid(0, 5));
    }

    void catalogues()
    {
        provider->serve("/list.m3u", FakeResponse::m3u(playlist()));
        auto m3u = linkSource();

        // Groups come in the order of their first entry and only once, although "News" and
        // "Sports" each have two channels. Each kind lists just the groups of its own entries.
        QCOMPARE(namesOf(await(m3u->categories(ContentType::live))), (QStringList{"News", "Sports"}));
        QCOMPARE(namesOf(await(m3u->categories(ContentType::movie))), (QStringList{"Films"}));
        QCOMPARE(namesOf(await(m3u->categories(ContentType::series))), (QStringList{"Shows A", "Shows B", "Docs"}));
        QCOMPARE(m3u->headerGuideUrls(), (QStringList{"http://guide.example/a.xml", "http://guide.example/b.xml"}));

        const QList<MediaItem> live = await(m3u->items(ContentType::live));
        QCOMPARE(namesOf(live), (QStringList{"News One|live", "Sports One|live", "News Two|live", "Sports Two|live"}));
        // Compares the whole item, so fields left out here must be empty as well. The link serves
        // as both id and url, the group name as categoryId, and the attribute "Shift" comes out in
        // lower case.
        MediaItem news{.id = link("/live/u/p/1.ts"), .name = "News One", .type = ContentType::live, .categoryId = "News",
                       .image = "http://img.example/news.png", .epgChannelId = "news.uk", .url = link("/live/u/p/1.ts"),
                       .archiveDays = 3, .catchupMode = "shift"};
        QCOMPARE(live[0], news);
        // Only a catch-up source: mode "default".
        QCOMPARE(live[1].catchupMode, OptString("default"));
        // The template is passed on as written, with {utc} still unfilled.
        QCOMPARE(live[1].catchupSource, OptString("?utc={utc}"));
        QCOMPARE(live[1].archiveDays, 2);
        // No days: no catch-up at all.
        QCOMPARE(live[2].archiveDays, 0);
        // catchup="shift" is present in this entry, but catchup-days="0" cancels it, so the mode
        // is dropped as well.
        QCOMPARE(live[2].catchupMode, std::nullopt);

        // Film One sets a mode, five days and a source, and all three must vanish because catch-up
        // belongs to live channels.
        const QList<MediaItem> films = await(m3u->items(ContentType::movie));
        QCOMPARE(namesOf(films), (QStringList{"Film One|movie", "Both Words|movie"}));
        QCOMPARE(films[0].archiveDays, 0);
        QCOMPARE(films[0].catchupMode, std::nullopt);
        QCOMPARE(films[0].catchupSource, std::nullopt);

        // Shows come first and links without an episode number after them: "A Documentary" stands
        // before "Other Show" in the playlist but after it here. It keeps the type movie and its
        // own url, so it can be played directly.
        const QList<MediaItem> series = await(m3u->items(ContentType::series));
        QCOMPARE(namesOf(series), (QStringList{"Show Name|series", "Other Show|series", "A Documentary|movie"}));
        // The id is a prefix plus the folded title. Name and category come from the first entry
        // met, "Show.Name.S01E02.1080p" in "Shows A". That entry has no logo, so the image comes
        // from the next episode that has one.
        const MediaItem show{.id = "m3u-series:show name", .name = "Show Name", .type = ContentType::series,
                             .categoryId = "Shows A", .image = "http://img.example/show.png"};
        QCOMPARE(series[0], show);
        QCOMPARE(series[2].url, link("/series/u/p/23.mkv"));
        // Six awaited calls for three kinds were answered from a single download.
        QCOMPARE(provider->requestCount("/list.m3u"), 1);
    }

    // The screens read the catalogues in place: every item and every part read of it is what
    // the decoded lists hold, also once the three kinds are read as one list.
    void itemListsReadTheItems()
    {
        // Reads each kind both ways, through items() and itemList(), and then checks the joined
        // list row by row.
        provider->serve("/list.m3u", FakeResponse::m3u(playlist()));
        auto m3u = linkSource();
        QList<ItemList> kinds;
        QList<MediaItem> all;
        for (const ContentType type : {ContentType::live, ContentType::movie, ContentType::series}) {
            const QList<MediaItem> items = await(m3u->items(type));
            const ItemList list = await(m3u->itemList(type));
            QCOMPARE(list.toList(), items);
            kinds.append(list);
            kinds.append(ItemList()); // an empty part takes no rows
            all.append(items);
        }
        const ItemList joined = ItemList::joined(kinds);
        QCOMPARE(joined.size(), all.size());
        // Rows count on across the parts: live takes 0 to 3, films 4 and 5, series 6 to 8. A wrong
        // offset at a boundary, or at one of the empty parts, would show up as a mismatch in a
        // single field.
        for (qsizetype row = 0; row < all.size(); ++row) {
            const MediaItem &item = all[row];
            QCOMPARE(joined.at(row), item);
            QCOMPARE(joined.name(row), item.name);
            QCOMPARE(joined.categoryId(row), item.categoryId);
            QCOMPARE(joined.type(row), item.type);
            QCOMPARE(joined.favoriteKey(row), item.favoriteKey());
        }
        // A list has the same rows as itself. The joined list has nine rows and the live part
        // four, so those two must differ.
        QVERIFY(joined.sameRows(joined));
        QVERIFY(!joined.sameRows(kinds[0]));
        QCOMPARE(provider->requestCount("/list.m3u"), 1);
    }

    void seriesDetails()
    {
        provider->serve("/list.m3u", FakeResponse::m3u(playlist()));
        auto m3u = linkSource();
        // The first series row is "Show Name", the show with three episodes over two seasons.
        const MediaItem show = await(m3u->items(ContentType::series)).first();

        const SeriesDetails details = await(m3u->seriesDetails(show));
        QCOMPARE(details.cover, show.image);
        QCOMPARE(details.plot, std::nullopt);
        QCOMPARE(details.seasons.keys(), (QList<qint64>{1, 2}));
        // The episode title is the raw playlist title with its double space, not the tidied show
        // name.
        const Episode first{.id = link("/series/u/p/21.mkv"), .title = "show  name S01E01", .season = 1, .number = 1,
                            .url = link("/series/u/p/21.mkv"), .image = "http://img.example/show.png"};
        QCOMPARE(details.seasons[1].size(), 2);
        // S01E01 follows S01E02 in the playlist, so its place at index 0 proves the order by
        // episode number.
        QCOMPARE(details.seasons[1][0], first);
        QCOMPARE(details.seasons[1][1].title, "Show.Name.S01E02.1080p");
        QCOMPARE(details.seasons[2].first().number, 1);

        // Only the id changes, which shows that episodes are found by id. An unknown id gives no
        // seasons and no exception, and the cover is still taken from the item passed in.
        MediaItem gone = show;
        gone.id = QStringLiteral("m3u-series:no such show");
        const SeriesDetails empty = await(m3u->seriesDetails(gone));
        QVERIFY(empty.seasons.isEmpty());
        QCOMPARE(empty.cover, show.image);
    }

    // Everything asked at once shares one download; later calls reuse the entries.
    void oneDownloadForOverlappingCalls()
    {
        // The delay keeps the download open while all three calls are made. QCoro tasks start when
        // called, so the calls overlap even though they are awaited one after another.
        FakeResponse slow = FakeResponse::m3u(playlist());
        slow.delay = 200ms;
        provider->serve("/list.m3u", slow);
        auto m3u = linkSource();
        auto login = m3u->login();
        auto categories = m3u->categories(ContentType::live);
        auto items = m3u->items(ContentType::live);
        await(std::move(login));
        QCOMPARE(await(std::move(categories)).size(), 2);
        QCOMPARE(await(std::move(items)).size(), 4);
        QCOMPARE(await(m3u->items(ContentType::series)).size(), 3);
        QCOMPARE(provider->requestCount("/list.m3u"), 1);
    }

    // A failed load is not remembered: the retry downloads again, and callers sharing a load
    // share its failure.
    void retryAfterFailure()
    {
        provider->serve("/list.m3u", FakeResponse::withStatus(503));
        auto m3u = linkSource();
        // Both calls must be made before either is awaited. Otherwise the second would start a
        // load of its own and the count below would be 2.
        auto first = m3u->categories(ContentType::live);
        auto second = m3u->items(ContentType::live);
        const QString serverProblem = "The provider's server has a problem (error 503). Try again later.";
        QCOMPARE(failureOf(std::move(first)).message(), serverProblem);
        QCOMPARE(failureOf(std::move(second)).message(), serverProblem);
        QCOMPARE(provider->requestCount("/list.m3u"), 1);

        // Replaces the response for the same path while the count runs on, so the retry brings it
        // from 1 to 2.
        provider->serve("/list.m3u", FakeResponse::m3u(playlist()));
        QCOMPARE(await(m3u->items(ContentType::live)).size(), 4);
        QCOMPARE(provider->requestCount("/list.m3u"), 2);
    }

    void downloadFailures_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("details"); // beginning of the details; "-" for none

        // Depends on the short limit in downloadFailures(), which ends the wait.
        FakeResponse never;
        never.neverAnswer = true;
        // The body is a valid playlist, so the row shows that a broken transfer is a failure
        // whatever it carried.
        FakeResponse broken = FakeResponse::m3u(playlist());
        broken.breakOff = true;
        // An empty body and a bare header share this message. Only the details tell them apart:
        // "empty, 0 B" against "M3U".
        const QString empty = "The playlist is empty. Check your username and password, or ask your provider whether "
                              "M3U is enabled for your line.";
        QTest::newRow("no answer in time")
            << never << "The server took too long to answer. Check your internet connection and try again." << "-";
        QTest::newRow("broken transfer")
            << broken << "Could not reach the server. Check the link and your internet connection." << "-";
        QTest::newRow("refused: not found") << plainRefusal(404) << "Playlist not found (error 404). Check the link."
                                            << "HTTP 404 · body: web page";
        QTest::newRow("refused: Cloudflare")
            << cloudflareChallenge()
            << "Your provider's Cloudflare protection asks for a browser check before the playlist can be downloaded. "
               "Apps can't complete this check. Ask your provider to allow M3U downloads for playlist apps on your line."
            << "HTTP 403";
        QTest::newRow("empty body") << FakeResponse::m3u("") << empty << "HTTP 200 · body: empty, 0 B";
        QTest::newRow("header only") << FakeResponse::m3u("#EXTM3U\n") << empty << "HTTP 200 · body: M3U";
        // A link to one HLS stream, added as a playlist: its master and its media playlist.
        const QString oneStream = "This link is one stream, not a playlist. Use the M3U playlist link your provider gave you.";
        QTest::newRow("HLS master") << FakeResponse::m3u("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=1280x720\n"
                                                         "720p/index.m3u8\n")
                                    << oneStream << "HTTP 200";
        // Without segments this looks like the "header only" row. The #EXT-X- lines alone must
        // lead to the message about a single stream.
        QTest::newRow("HLS media, live edge") << FakeResponse::m3u("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n"
                                                                   "#EXT-X-MEDIA-SEQUENCE:120\n")
                                              << oneStream << "HTTP 200";
        QTest::newRow("web page") << FakeResponse::text("<!DOCTYPE html><html><body>Login</body></html>", "text/html")
                                  << "The server sent a web page instead of a playlist. The link may be wrong or "
                                     "expired, or M3U may be disabled for your line."
                                  << "HTTP 200 · body: web page";
        QTest::newRow("no playlist") << FakeResponse::text("user disabled")
                                     << "This link does not point to an M3U playlist." << "HTTP 200 · body: text";
    }
    void downloadFailures()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, message);
        QFETCH(QString, details);
        provider->serve("/list.m3u", response);
        // The temporary source lives until the whole expression ends, so it outlasts the login
        // that failureOf() waits for.
        const PlaylistException failure = failureOf(linkSource("/list.m3u", 400ms)->login());
        QCOMPARE(failure.message(), message);
        // Without an HTTP answer there are no details to report. Otherwise only their beginning is
        // compared, and a mismatch prints the full text.
        if (details == QLatin1String("-"))
            QCOMPARE(failure.details, std::nullopt);
        else
            QVERIFY2(failure.details.value_or("").startsWith(details), qPrintable(failure.details.value_or("none")));
    }

    void unreachableServer()
    {
        // The source has to be built first, because link() reads the address from the provider
        // that the next line destroys.
        auto m3u = linkSource();
        provider.reset();
        QCOMPARE(failureOf(m3u->login()).message(), "Could not reach the server. Check the link and your internet connection.");
    }

    void gzipPlaylist()
    {
        // The compression is in the body itself, so the source has to unpack it before it can
        // parse entries.
        provider->serve("/list.m3u.gz", FakeResponse::text(gzipBytes(playlist()), "application/gzip"));
        QCOMPARE(await(linkSource("/list.m3u.gz")->items(ContentType::live)).size(), 4);
    }

    void badLinks()
    {
        // The space must be reported as such, before the link is treated as a server that cannot
        // be reached.
        QCOMPARE(failureOf(source({.m3uUrl = "http://bad link.example/x.m3u"})->login()).message(),
                 "The link contains spaces. Copy it again as a single line.");
        // Neither link nor file: a fault of the program, not a message for the user.
        QVERIFY(failsWithoutMessage(source({})->login()));
        QVERIFY(provider->requests.isEmpty());
    }

    void localFile()
    {
        // Both a link and a file are set. Two films and both guides come from the file, and the
        // empty request list shows that the link was never tried.
        const QString path = writeFile("copy.m3u", playlist());
        // The imported copy wins over a link.
        auto m3u = source({.m3uUrl = link("/list.m3u"), .localFile = path});
        QCOMPARE(await(m3u->items(ContentType::movie)).size(), 2);
        QCOMPARE(m3u->headerGuideUrls().size(), 2);
        QVERIFY(provider->requests.isEmpty());
    }

    void localFileFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty name: no file at all
        QTest::addColumn<QString>("message");
        // The bytes "-" are a marker, not content: localFileFailures() turns them into a path that
        // no test writes.
        QTest::newRow("missing") << QByteArray("-") << "The playlist file is missing. Import it again from Settings.";
        QTest::newRow("empty") << QByteArray("") << "This file has no channels in it.";
        QTest::newRow("header only") << QByteArray("#EXTM3U\r\n") << "This file has no channels in it.";
        QTest::newRow("web page") << QByteArray("<html><body>hi</body></html>") << "This file is not an M3U playlist.";
        QTest::newRow("no playlist") << QByteArray("hello") << "This file is not an M3U playlist.";
    }
    void localFileFailures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = bytes == "-" ? dir.filePath("absent.m3u") : writeFile("copy.m3u", bytes);
        const PlaylistException failure = failureOf(source({.localFile = path})->login());
        QCOMPARE(failure.message(), message);
        // Details describe an HTTP answer, so a failure on a file has none.
        QCOMPARE(failure.details, std::nullopt);
    }

    void factory()
    {
        // Holds a server login and an M3U link at once. The login must win, which the cast to
        // XtreamSource checks.
        const PlaylistConfig both{.name = "Both", .server = "http://tv.example", .username = "u", .password = "p",
                                  .m3uUrl = "http://tv.example/get.php"};
        QVERIFY(std::dynamic_pointer_cast<XtreamSource>(PlaylistSource::from(both)));

        // A config with nothing in it still gives a source. The error comes from login(), not from
        // building it.
        const auto empty = PlaylistSource::from({.name = "Nothing"});
        QVERIFY(std::dynamic_pointer_cast<M3uSource>(empty));
        QVERIFY(failsWithoutMessage(empty->login()));
        QCOMPARE(empty->peekNowNext(MediaItem{.id = "x"}), std::nullopt);
    }
};

// Supplies main() with a QCoreApplication, so events are handled without a display. The .moc file
// is included because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestM3uSource)
#include "tst_m3u_source.moc"
