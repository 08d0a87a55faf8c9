/*
 * Exercises M3U and Xtream guide loading against a fake provider that records its requests, then
 * checks the request limiter and the channel guide cache by themselves. A source test registers
 * its answers with the provider, builds a source, awaits the source's coroutines and then compares
 * both the programmes and the number of requests made. The present is the fixture's now, which
 * sources read through the function from clock(), so a test ages loaded guides by assigning to it.
 * An answer has to be in place before the await that fetches it. The provider and now are set
 * afresh before each test.
 */
#include "fake_provider.h"
#include "test_support.h"
#include "guide/epg_cache.h"
#include "sources/m3u_source.h"
#include "sources/xtream_source.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QTest>

#include <set>

using namespace std::chrono_literals;

namespace {

// Keeps the order of the list, so a comparison checks the sorting of programmes as well as which
// ones are there.
QStringList titles(const QList<EpgProgram> &programs)
{
    QStringList list;
    for (const EpgProgram &program : programs)
        list.append(program.title);
    return list;
}

// A missing programme becomes a dash, so a failed comparison prints something readable and no
// empty optional is dereferenced.
QString titleOf(const std::optional<EpgProgram> &program)
{
    return program ? program->title : QStringLiteral("-");
}

// Builds the two lines of one playlist entry. The attributes go in as they are, so the caller
// writes the quotes; empty attributes still leave the space and comma, as in "#EXTINF:-1 ,Three".
QByteArray entry(const QByteArray &attributes, const QByteArray &title, const QString &link)
{
    return "#EXTINF:-1 " + attributes + ',' + title + '\n' + link.toUtf8() + '\n';
}

// The first item with the name wins. A missing name ends the whole test program through qFatal,
// which does not return, so no value is needed after the loop.
MediaItem itemNamed(const QList<MediaItem> &items, const QString &name)
{
    for (const MediaItem &item : items) {
        if (item.name == name)
            return item;
    }
    qFatal("no item named %s", qPrintable(name));
}

// Takes the task by rvalue because a QCoro task can only be moved. The result is dropped and the
// kind of exception is not looked at: the answer is just whether awaiting it threw.
template <typename T> bool fails(QCoro::Task<T> &&task)
{
    try {
        await(std::move(task));
    } catch (...) {
        return true;
    }
    return false;
}

// The arguments are pointers and plain values because the coroutine outlives the call that starts
// it; the gate and the list must stay alive until it has finished.
QCoro::Task<int> gatedTask(Gate *gate, int number, QList<int> *started, bool fail)
{
    // Recorded before the first suspension, so the list shows the order in which the limiter
    // really started its tasks, not the order in which they ended.
    started->append(number);
    co_await gate->pass();
    // Thrown after the gate, when the task already holds a limiter slot, so the failure tests that
    // the slot is given back.
    if (fail)
        throw std::runtime_error("task failed");
    co_return number;
}

// Counts the call at once but fails only after a suspension, so the error arrives through the task
// and not from the call that made it.
QCoro::Task<QList<EpgProgram>> failingLoad(int *calls)
{
    ++*calls;
    co_await QCoro::sleepFor(1ms);
    throw std::runtime_error("no guide");
}

} // namespace

class TestGuideLoading : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeProvider> provider;
    // A fixed moment in UTC from which programme times are counted, so results depend neither on
    // the day of the run nor on the machine's time zone.
    const QDateTime base{QDate(2024, 1, 5), QTime(12, 0), Qt::UTC};
    QDateTime now; // the present as the sources see it

    // Captures the fixture and not the time itself, so a later assignment to now reaches sources
    // that already exist. The function must not be called once the fixture is gone.
    Clock clock()
    {
        return [this] { return now; };
    }
    // Negative offsets lie before base: minutes(-90) is 10:30 on the same day. The offset is
    // widened before the multiplication.
    QDateTime minutes(int offset) const { return base.addSecs(qint64(offset) * 60); }
    QString link(const QString &path) const { return provider->baseUrl() + path; }

    // Serves the playlist before building the source that will ask for it. The limit is passed to
    // the HTTP client's test limits; a test with a link that never answers gives a short one, so
    // it does not wait the full five seconds.
    std::shared_ptr<M3uSource> m3u(const QByteArray &playlist, OptString epgUrl = std::nullopt,
                                   std::chrono::milliseconds limit = 5s)
    {
        provider->serve("/list.m3u", FakeResponse::m3u(playlist));
        const PlaylistConfig config{.name = "Test", .m3uUrl = link("/list.m3u"), .epgUrl = epgUrl};
        return std::make_shared<M3uSource>(config, std::make_shared<HttpClient>(testLimits(limit)), clock());
    }

    // The default password goes with the user name "demo"; a test that passes another one has to
    // add that account to the provider itself.
    std::shared_ptr<XtreamSource> xtream(const QString &password = QStringLiteral("demo"))
    {
        const PlaylistConfig config{.name = "Test", .server = provider->baseUrl(), .username = "demo", .password = password};
        return std::make_shared<XtreamSource>(config, std::make_shared<HttpClient>(testLimits()), clock());
    }

    // Counts what reached the provider, so calls answered from a cache or sharing a request in
    // flight do not add to it.
    qsizetype actionCount(const QString &action) const
    {
        return std::count_if(provider->requests.cbegin(), provider->requests.cend(),
                             [&action](const FakeRequest &r) { return r.queryValue(QStringLiteral("action")) == action; });
    }

    // Stream ids of the short-guide requests from `from` on, as a set.
    std::set<QString> shortGuideStreams(qsizetype from) const
    {
        // A set, because requests sent together may arrive in any order.
        std::set<QString> streams;
        qsizetype seen = 0;
        for (const FakeRequest &r : provider->requests) {
            // The counter moves only for short-guide requests, since the action is tested first.
            // With from at 4, the first four of them are skipped and the set starts with the
            // fifth, whatever other requests lie between.
            if (r.queryValue(QStringLiteral("action")) == QLatin1String("get_short_epg") && seen++ >= from)
                streams.insert(r.queryValue(QStringLiteral("stream_id")));
        }
        return streams;
    }

private slots:
    // QtTest calls this before each test function, so no recorded request, served answer or moved
    // clock carries over from the test before.
    void init()
    {
        now = base;
        provider = std::make_unique<FakeProvider>();
        QVERIFY(provider->listen());
        provider->loadDemoCatalog();
        provider->guides = FakeGuides{}; // every test sets the programmes it needs, around `base`
    }

    // ---- M3U ----

    // tvg-id first (when the guide knows it), then the name key of tvg-name, then of the name.
    void m3uChannelMatching()
    {
        // The entries try the matching in turn: an id the guide knows, an id it does not know with
        // a name that needs its prefix and "HD" removed, two spellings of a name of which the
        // guide has one, and nothing usable. The last entry is a film that carries a live
        // channel's id.
        const QByteArray playlist = "#EXTM3U url-tvg=\"" + link("/guide.xml").toUtf8() + "\"\n"
            + entry("tvg-id=\"bbc1.uk\" tvg-name=\"BBC One\" catchup=\"shift\" catchup-days=\"1\"", "BBC One", link("/live/1.ts"))
            + entry("tvg-id=\"unknown.id\"", "UK: BBC Two HD", link("/live/2.ts"))
            + entry("tvg-name=\"Film Four\"", "Film4", link("/live/3.ts"))
            + entry("", "Nothing Known", link("/live/4.ts"))
            + entry("tvg-id=\"bbc1.uk\"", "A Film", link("/movie/1.mkv"));
        // Three programmes of 60 minutes from 10:30: the first ends at 11:30, the second runs
        // across base until 12:30, the third follows it.
        QList<FakeProgramme> programmes = programmeRun("bbc1.uk", minutes(-90), 3, 60);
        // "Yesterday" began 25 hours ago, so it is kept in the guide but lies outside one day of
        // catch-up. The programmes eight days back and 37 hours ahead must be dropped on loading.
        // "Impostor" belongs to a channel displayed as "BBC One", so it would show up if the name
        // were tried before the id.
        programmes += {
            {"bbc1.uk", minutes(-25 * 60), minutes(-24 * 60), "Yesterday"},
            {"bbc1.uk", base.addDays(-8), base.addDays(-8).addSecs(3600), "Too old"},
            {"bbc1.uk", minutes(37 * 60), minutes(38 * 60), "Too far ahead"},
            {"impostor", minutes(-30), minutes(30), "Impostor"},
            {"bbc2", minutes(-30), minutes(30), "Two"},
            {"film4", minutes(-30), minutes(30), "Four"},
        };
        provider->serve("/guide.xml", FakeResponse::text(xmltvDocument({{"bbc1.uk", {"BBC One UK"}},
                                                                         {"impostor", {"BBC One"}},
                                                                         {"bbc2", {"BBC Two"}},
                                                                         {"film4", {"Film4"}}},
                                                                        programmes)));
        auto source = m3u(playlist);
        const QList<MediaItem> live = await(source->items(ContentType::live));
        const MediaItem one = live[0], two = live[1], four = live[2], unknown = live[3];
        // Has to come before the first guide call: a peek finds nothing until the guide has been
        // loaded.
        QCOMPARE(source->peekNowNext(one), std::nullopt);

        const QList<EpgProgram> guide = await(source->guide(one));
        // "Yesterday" was added after the run but comes out first, so the list is ordered by start
        // time.
        QCOMPARE(titles(guide), (QStringList{"Yesterday", "bbc1.uk programme 1", "bbc1.uk programme 2", "bbc1.uk programme 3"}));
        // Inside the one-day catch-up window: started before now and less than a day ago.
        QCOMPARE((QList<bool>{guide[0].hasArchive, guide[1].hasArchive, guide[2].hasArchive, guide[3].hasArchive}),
                 (QList<bool>{false, true, true, false}));
        // The replay address is the channel's own link with two epoch times in seconds: utc is the
        // start of the programme, lutc the present.
        QCOMPARE(source->replayUrl(one, guide[1]),
                 OptString(one.id + "?utc=" + QString::number(minutes(-90).toSecsSinceEpoch()) + "&lutc="
                           + QString::number(base.toSecsSinceEpoch())));
        // Without the archive flag there is no address, even though the programme is in the guide.
        QCOMPARE(source->replayUrl(one, guide[0]), std::nullopt);

        const NowNext oneNow = await(source->nowNext(one));
        QCOMPARE(titleOf(oneNow.now), "bbc1.uk programme 2");
        QCOMPARE(titleOf(oneNow.next), "bbc1.uk programme 3");
        QCOMPARE(titleOf(source->peekNowNext(one).value().now), "bbc1.uk programme 2");

        QCOMPARE(titles(await(source->guide(two))), QStringList{"Two"});
        QCOMPARE(titles(await(source->guide(four))), QStringList{"Four"});
        // A channel that matches nothing gives an empty guide and not an error.
        QVERIFY(await(source->guide(unknown)).isEmpty());
        const NowNext nothing = await(source->nowNext(unknown));
        QVERIFY(!nothing.now && !nothing.next);
        // Holds only links found by name. The first channel was matched by its tvg-id and the last
        // not at all, so neither is listed.
        QCOMPARE(source->channelLinks(), (QHash<QString, QString>{{two.id, "bbc2"}, {four.id, "film4"}}));
        // The guides of four channels came from a single download.
        QCOMPARE(provider->requestCount("/guide.xml"), 1);
    }

    // A guide without channel elements: entries ask for their tvg-id as it stands.
    void m3uGuideWithoutChannels()
    {
        // The header uses the other attribute name, x-tvg-url. The second entry has the guide's id
        // as its name and no tvg-id.
        const QByteArray playlist = "#EXTM3U x-tvg-url=\"" + link("/guide.xml").toUtf8() + "\"\n"
            + entry("tvg-id=\"x.id\"", "X", link("/live/1.ts")) + entry("", "x.id", link("/live/2.ts"));
        provider->serve("/guide.xml", FakeResponse::text(xmltvDocument({}, programmeRun("x.id", minutes(-10), 2))));
        auto source = m3u(playlist);
        const QList<MediaItem> live = await(source->items(ContentType::live));
        QCOMPARE(await(source->guide(live[0])).size(), 2);
        // A name that happens to equal a guide id is not taken for one.
        QVERIFY(await(source->guide(live[1])).isEmpty());
    }

    // The manual link first, then the header's in order, duplicates fetched again; the first
    // link with programmes for a channel wins, and failing links never stop the later ones.
    void m3uGuideLinks()
    {
        // Four links that fail in different ways stand before the one that works: nothing served,
        // a body that does not unpack, no answer and an answer broken off.
        const QStringList header{link("/missing.xml"), link("/broken.xml.gz"), link("/silent.xml"), link("/cut.xml"),
                                 link("/late.xml")};
        const QByteArray playlist = "#EXTM3U url-tvg=\"" + header.join(',').toUtf8() + "\"\n"
            + entry("tvg-id=\"one\"", "One", link("/live/1.ts")) + entry("tvg-id=\"two\"", "Two", link("/live/2.ts"))
            + entry("", "Three", link("/live/3.ts"));
        // The manual guide covers "One" and "Three" but not "Two", so the second channel depends
        // on the links after it.
        const QList<FakeProgramme> manual{{"one", minutes(-10), minutes(10), "manual one"},
                                          {"m3", minutes(-10), minutes(10), "manual three"}};
        const QList<FakeProgramme> late{{"one", minutes(-10), minutes(10), "late one"},
                                        {"two", minutes(-10), minutes(10), "late two"},
                                        {"l3", minutes(-10), minutes(10), "late three"}};
        provider->serve("/manual.xml", FakeResponse::text(xmltvDocument({{"one", {"One"}}, {"m3", {"Three"}}}, manual)));
        // Gzip data behind a link ending in .xml: its programmes are expected below, so unpacking
        // cannot depend on a .gz ending.
        provider->serve("/late.xml", FakeResponse::text(gzipBytes(xmltvDocument(
                                                            {{"one", {"One"}}, {"two", {"Two"}}, {"l3", {"Three"}}}, late)),
                                                        "application/gzip"));
        // Starts like gzip data and then goes wrong, so it fails while being unpacked and not for
        // lack of a gzip header.
        provider->serve("/broken.xml.gz", FakeResponse::text(QByteArray("\x1f\x8b\x08 not really gzip")));
        FakeResponse silent;
        silent.neverAnswer = true;
        provider->serve("/silent.xml", silent);
        // This body names a programme for "two", yet "late two" is expected below: nothing from a
        // broken-off answer may be used.
        FakeResponse cut = FakeResponse::text(xmltvDocument({{"two", {"Two"}}}, {{"two", minutes(-10), minutes(10), "cut"}}));
        cut.breakOff = true;
        provider->serve("/cut.xml", cut);

        // The manual link is wrapped in spaces, which must be trimmed before it is fetched. The
        // 700 ms limit keeps the wait for the silent link short.
        auto source = m3u(playlist, QStringLiteral(" %1 ").arg(link("/manual.xml")), 700ms);
        const QList<MediaItem> live = await(source->items(ContentType::live));
        QCOMPARE(titles(await(source->guide(live[0]))), QStringList{"manual one"});
        QCOMPARE(titles(await(source->guide(live[1]))), QStringList{"late two"});
        QCOMPARE(titles(await(source->guide(live[2]))), QStringList{"manual three"});
        // The recorded link is "m3" and not "l3", because it belongs to the guide whose programmes
        // were used.
        QCOMPARE(source->channelLinks().value(live[2].id), "m3");

        // Leaves out the playlist request, which ends in .m3u, so only guide downloads are
        // compared.
        QStringList fetched;
        for (const FakeRequest &request : std::as_const(provider->requests)) {
            if (request.path.endsWith(".xml") || request.path.endsWith(".gz"))
                fetched.append(request.path);
        }
        // Checks the order as well as the set: the links are tried one after another, and the
        // failures do not end the run.
        QCOMPARE(fetched, (QStringList{"/manual.xml", "/missing.xml", "/broken.xml.gz", "/silent.xml", "/cut.xml",
                                       "/late.xml"}));
    }

    // Three calls for two channels are started before one of them is awaited, and all must wait
    // for the same load.
    void m3uOneLoadForEveryChannel()
    {
        const QByteArray playlist = "#EXTM3U url-tvg=\"" + link("/guide.xml").toUtf8() + "\"\n"
            + entry("tvg-id=\"a\"", "A", link("/live/1.ts")) + entry("tvg-id=\"b\"", "B", link("/live/2.ts"));
        FakeResponse guide = FakeResponse::text(xmltvDocument({}, programmeRun("a", minutes(-10), 2) + programmeRun("b", minutes(-10), 2)));
        guide.delay = 100ms;
        provider->serve("/guide.xml", guide);
        auto source = m3u(playlist);
        // Built by hand because the playlist has not been read yet. The id is the entry's link and
        // epgChannelId its tvg-id, as the source would fill them.
        const MediaItem a{.id = link("/live/1.ts"), .type = ContentType::live, .epgChannelId = "a"};
        const MediaItem b{.id = link("/live/2.ts"), .type = ContentType::live, .epgChannelId = "b"};
        // Asked before the playlist is loaded, all at once.
        auto first = source->guide(a);
        auto second = source->nowNext(b);
        auto third = source->nowNext(a);
        QCOMPARE(await(std::move(first)).size(), 2);
        QCOMPARE(titleOf(await(std::move(second)).now), "b programme 1");
        QCOMPARE(titleOf(await(std::move(third)).next), "a programme 2");
        QCOMPARE(provider->requestCount("/guide.xml"), 1);
        // The guide load needs the playlist as well, and fetches it once for all three calls.
        QCOMPARE(provider->requestCount("/list.m3u"), 1);
    }

    // The film has the same id as a channel in the guide, so only the lack of live entries keeps
    // the guide from being downloaded.
    void m3uWithoutLiveChannels()
    {
        const QByteArray playlist = "#EXTM3U url-tvg=\"" + link("/guide.xml").toUtf8() + "\"\n"
            + entry("tvg-id=\"a\"", "A Film", link("/movie/1.mkv")) + entry("", "Show S01E01", link("/series/2.mkv"));
        provider->serve("/guide.xml", FakeResponse::text(xmltvDocument({}, programmeRun("a", minutes(-10), 2))));
        auto source = m3u(playlist);
        const MediaItem film = await(source->items(ContentType::movie)).first();
        QVERIFY(await(source->guide(film)).isEmpty());
        const NowNext nothing = await(source->nowNext(film));
        QVERIFY(!nothing.now && !nothing.next);
        // Asking for the film leaves nothing to peek at, unlike a live channel after its guide has
        // loaded.
        QCOMPARE(source->peekNowNext(film), std::nullopt);
        QCOMPARE(provider->requestCount("/guide.xml"), 0);
    }

    // The guide load keeps its failure for the life of the source; the catalogues retry.
    void m3uFailedGuideLoadStays()
    {
        provider->serve("/list.m3u", FakeResponse::withStatus(503));
        const PlaylistConfig config{.name = "Test", .m3uUrl = link("/list.m3u")};
        // Not built with m3u(), which would put a working playlist in place of the 503 answer.
        auto source = std::make_shared<M3uSource>(config, std::make_shared<HttpClient>(testLimits()), clock());
        const MediaItem channel{.id = link("/live/1.ts"), .type = ContentType::live, .epgChannelId = "a"};
        QVERIFY(fails(source->guide(channel)));
        QVERIFY(fails(source->nowNext(channel)));
        // Two failed calls but one request: the second call is given the failure kept from the
        // first.
        QCOMPARE(provider->requestCount("/list.m3u"), 1);

        // From here the playlist can be read. The catalogue asks for it again and succeeds, while
        // the guide still reports its old failure.
        provider->serve("/list.m3u", FakeResponse::m3u(entry("tvg-id=\"a\"", "A", link("/live/1.ts"))));
        QCOMPARE(await(source->items(ContentType::live)).size(), 1);
        QVERIFY(fails(source->guide(channel)));
        QCOMPARE(source->peekNowNext(channel), std::nullopt);
    }

    // ---- Xtream Codes ----

    void xtreamShortGuide()
    {
        // The first of the four programmes starts 20 minutes before base and is still running
        // then.
        provider->guides.shortEpg["101"] = shortEpgAnswer(programmeRun("demo.news", minutes(-20), 4));
        auto source = xtream();
        const MediaItem news{.id = "101", .type = ContentType::live};
        QCOMPARE(source->peekNowNext(news), std::nullopt);

        // Two screens asking at once share the request.
        auto first = source->nowNext(news);
        auto second = source->nowNext(news);
        QCOMPARE(titleOf(await(std::move(first)).now), "demo.news programme 1");
        QCOMPARE(titleOf(await(std::move(second)).next), "demo.news programme 2");
        QCOMPARE(titleOf(source->peekNowNext(news).value().now), "demo.news programme 1");
        QCOMPARE(actionCount("get_short_epg"), 1);
        QCOMPARE(provider->requests.last().queryValue("stream_id"), "101");
        QCOMPARE(provider->requests.last().queryValue("limit"), "4");
    }

    // A list with a programme running now is kept however old; one without is fetched again
    // once five minutes have passed since it was loaded.
    void xtreamRefetchRule()
    {
        // "Marathon" runs from one day before base to three days after it. Both programmes of the
        // other channel are over by base, so its list never holds a current one.
        provider->guides.shortEpg["101"] = shortEpgAnswer({{"", base.addDays(-1), base.addDays(3), "Marathon"}});
        provider->guides.shortEpg["201"] = shortEpgAnswer(programmeRun("", minutes(-120), 2));
        auto source = xtream();
        const MediaItem news{.id = "101", .type = ContentType::live};
        const MediaItem sports{.id = "201", .type = ContentType::live};

        QCOMPARE(titleOf(await(source->nowNext(news)).now), "Marathon");
        QVERIFY(!await(source->nowNext(sports)).now);
        QCOMPARE(actionCount("get_short_epg"), 2);

        // Two days later "Marathon" is still on and its list is reused. The other list has nothing
        // running and is far older than five minutes, so only that one is asked for again.
        now = base.addDays(2);
        QCOMPARE(titleOf(await(source->nowNext(news)).now), "Marathon");
        QCOMPARE(actionCount("get_short_epg"), 2);
        QVERIFY(!await(source->nowNext(sports)).now);
        QCOMPARE(actionCount("get_short_epg"), 3);

        // The new answer is ready before the clock moves. Four minutes after the last load the old
        // list still counts and "Match" stays unseen; two minutes more make six, past the limit of
        // five, and it is fetched.
        provider->guides.shortEpg["201"] = shortEpgAnswer({{"", now.addSecs(-60), now.addSecs(3600), "Match"}});
        now = now.addSecs(4 * 60);
        QVERIFY(!await(source->nowNext(sports)).now);
        QCOMPARE(actionCount("get_short_epg"), 3);
        now = now.addSecs(2 * 60);
        QCOMPARE(titleOf(await(source->nowNext(sports)).now), "Match");
        QCOMPARE(actionCount("get_short_epg"), 4);
    }

    // Ten channels at once: four requests in flight, the others first come, first served.
    void xtreamFourRequestsAtATime()
    {
        // Holds each answer for a second, so the first four requests are still open while the test
        // looks at them.
        provider->guides.shortGuideDelay = 1000ms;
        QList<MediaItem> channels;
        for (int i = 1; i <= 10; ++i) {
            const QString id = QString::number(i);
            provider->guides.shortEpg[id] = shortEpgAnswer({{"", minutes(-5), minutes(5), "On " + id}});
            channels.append({.id = id, .type = ContentType::live});
        }
        auto source = xtream();
        // The calls themselves start the work, since QCoro tasks run at once up to their first
        // suspension; awaiting them later only collects the results.
        std::vector<QCoro::Task<NowNext>> lines;
        for (const MediaItem &channel : channels)
            lines.push_back(source->nowNext(channel));

        QTRY_COMPARE(actionCount("get_short_epg"), 4);
        // Gives a fifth request time to appear, well within the second for which the first four
        // are held.
        QTest::qWait(100);
        QCOMPARE(actionCount("get_short_epg"), 4);
        QCOMPARE(shortGuideStreams(0), (std::set<QString>{"1", "2", "3", "4"}));
        // The next four can start only as the first answers arrive, so this wait gets more than
        // the default time.
        QTRY_COMPARE_WITH_TIMEOUT(actionCount("get_short_epg"), 8, 10000);
        QCOMPARE(shortGuideStreams(4), (std::set<QString>{"5", "6", "7", "8"}));
        for (int i = 0; i < 10; ++i)
            QCOMPARE(titleOf(await(std::move(lines[i])).now), "On " + channels[i].id);
        QCOMPARE(actionCount("get_short_epg"), 10);
    }

    // Channels without a short guide take their programmes from the full guide, loaded once
    // and reused for 30 minutes from its start.
    void xtreamFullGuide()
    {
        // No short guide is set for these channels, so their programmes must come from here. The
        // news run starts at 10:30 with 60 minutes each, which makes its second programme the
        // current one.
        provider->guides.fullGuide = xmltvDocument(
            {}, programmeRun("demo.news", minutes(-90), 3, 60) + programmeRun("demo.world", minutes(-10), 2));
        auto source = xtream();
        // The live list has to be loaded first: it tells the source which guide channel belongs to
        // which stream, and without it there is no fallback.
        const QList<MediaItem> live = await(source->items(ContentType::live));
        const MediaItem news = itemNamed(live, "Demo News"); // 3 days of archive
        const MediaItem world = itemNamed(live, "Demo World");
        const MediaItem unknown{.id = "999", .type = ContentType::live};

        QCOMPARE(titleOf(await(source->nowNext(news)).now), "demo.news programme 2");
        QCOMPARE(titleOf(await(source->nowNext(world)).now), "demo.world programme 1");
        QVERIFY(!await(source->nowNext(unknown)).now);
        QCOMPARE(provider->requestCount("/xmltv.php"), 1);
        const auto full = std::find_if(provider->requests.cbegin(), provider->requests.cend(),
                                       [](const FakeRequest &r) { return r.path == QLatin1String("/xmltv.php"); });
        QCOMPARE(full->target, "/xmltv.php?username=demo&password=demo");

        // guide: an empty data table falls back to the full guide, with the archive worked out here.
        now = minutes(29);
        // At 29 minutes the guide loaded at base is still reused. The third programme starts at
        // minute 30, so it has no archive yet, while the second has begun and counts as archived
        // although it is still running.
        const QList<EpgProgram> guide = await(source->guide(news));
        QCOMPARE(titles(guide), (QStringList{"demo.news programme 1", "demo.news programme 2", "demo.news programme 3"}));
        QCOMPARE((QList<bool>{guide[0].hasArchive, guide[1].hasArchive, guide[2].hasArchive}), (QList<bool>{true, true, false}));
        QCOMPARE(provider->requestCount("/xmltv.php"), 1);
        // 31 minutes after the load began, the next question fetches the full guide again.
        now = minutes(31);
        QCOMPARE(await(source->guide(world)).size(), 2);
        QCOMPARE(provider->requestCount("/xmltv.php"), 2);

        // A data table answer is used as the provider gives it, archive flags included.
        provider->guides.dataTable["101"] = shortEpgAnswer({{"", base.addDays(-30), base.addDays(-30).addSecs(600), "Old", {}, true}});
        // The programme is 30 days old, far beyond the channel's three days of archive, yet its
        // flag stays: it is not worked out again for a data table answer.
        const QList<EpgProgram> table = await(source->guide(news));
        QCOMPARE(titles(table), QStringList{"Old"});
        QVERIFY(table[0].hasArchive);
        QCOMPARE(provider->requestCount("/xmltv.php"), 2);
    }

    // Without a loaded live list no guide channel is known: nothing is loaded for the fallback.
    void xtreamFallbackLoadsNothing()
    {
        // The guide is there to be had, so the zero below means it was not asked for, not that it
        // was missing.
        provider->guides.fullGuide = xmltvDocument({}, programmeRun("demo.news", minutes(-10), 2));
        auto source = xtream();
        QVERIFY(!await(source->nowNext({.id = "101", .type = ContentType::live})).now);
        QCOMPARE(actionCount("get_live_streams"), 0);
        QCOMPARE(provider->requestCount("/xmltv.php"), 0);
    }

    void xtreamReplayUrl()
    {
        // A slash and a space in the password show that it is percent-encoded in the path, as
        // p%2Fw%20d; a plain slash would split the path.
        provider->xtream.accounts.insert("demo", "p/w d");
        // The server's wall clock reads 13:00 when it is 12:00 UTC, so it is one hour ahead. A
        // start of 11:30 UTC therefore appears as 12-30 in the address, followed by nothing but
        // the stream, and the 30 before it is the length in minutes.
        provider->xtream.serverInfo = QJsonObject{{"timestamp_now", base.toSecsSinceEpoch()},
                                                  {"time_now", "2024-01-05 13:00:00"}};
        auto source = xtream("p/w d");
        // Must come before replayUrl, which needs the server's clock to write the start in the
        // server's local time.
        QVERIFY(await(source->login()));
        const MediaItem news{.id = "101", .type = ContentType::live, .archiveDays = 3};
        EpgProgram program{.title = "Past", .start = minutes(-30), .stop = base, .hasArchive = true};
        QCOMPARE(source->replayUrl(news, program),
                 OptString(provider->baseUrl() + "/timeshift/demo/p%2Fw%20d/30/2024-01-05:12-30/101.ts"));
        program.hasArchive = false;
        QCOMPARE(source->replayUrl(news, program), std::nullopt);
    }

    // ---- The pieces ----

    void limiterOrder()
    {
        RequestLimiter limiter(4);
        // Each gate has its own allocation, so the raw pointers held by tasks stay valid while the
        // vector grows.
        std::vector<std::unique_ptr<Gate>> gates;
        QList<int> started;
        std::vector<QCoro::Task<int>> tasks;
        for (int i = 0; i < 10; ++i) {
            gates.push_back(std::make_unique<Gate>());
            Gate *gate = gates.back().get();
            // The gate and number are captured by value because the limiter calls the queued
            // functions long after their loop round has ended. Only task 1 is told to fail.
            tasks.push_back(limiter.run<int>([gate, i, &started] { return gatedTask(gate, i, &started, i == 1); }));
        }
        // True without a turn of the event loop: run() starts a task at once while a slot is free,
        // and the other six wait.
        QCOMPARE(started, (QList<int>{0, 1, 2, 3}));
        QCOMPARE(limiter.waiting(), 6);

        // Task 2 ends before 0 and 1, and its slot goes to the longest waiting task, number 4.
        gates[2]->open();
        QTRY_COMPARE(started, (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(limiter.active(), 4);
        gates[1]->open(); // a failure frees its slot too
        QTRY_COMPARE(started, (QList<int>{0, 1, 2, 3, 4, 5}));
        QCOMPARE(limiter.active(), 4);

        // Tasks 6 to 9 are still queued here, so a gate opened before its task reaches it has to
        // stay open.
        for (const auto &gate : gates)
            gate->open();
        for (int i = 0; i < 10; ++i) {
            // The failure reaches the caller of task 1 alone; the other tasks still return their
            // own numbers.
            if (i == 1)
                QVERIFY(fails(std::move(tasks[i])));
            else
                QCOMPARE(await(std::move(tasks[i])), i);
        }
        QCOMPARE(started.size(), 10);
        QCOMPARE(limiter.active(), 0);
        QCOMPARE(limiter.waiting(), 0);
    }

    // A loader that fails, at once or later, leaves an empty list that counts as loaded.
    void cacheLoaderFailures()
    {
        int calls = 0;
        ChannelEpgCache cache(
            [&calls](QString streamId) -> QCoro::Task<QList<EpgProgram>> {
                // The lambda is an ordinary function, not a coroutine, as it has no co_await or
                // co_return. This throw therefore leaves the call itself before a task exists,
                // while the other id gets a task that fails later.
                if (streamId == QLatin1String("at once")) {
                    ++calls;
                    throw std::runtime_error("no loader");
                }
                return failingLoad(&calls);
            },
            clock());
        for (const QString &id : {QStringLiteral("at once"), QStringLiteral("later")}) {
            // An empty optional means never loaded. After the failed load the same peek holds a
            // value without programmes, which is how the two states are told apart.
            QCOMPARE(cache.peek(id, now), std::nullopt);
            QVERIFY(!await(cache.nowNext(id, now)).now);
            QVERIFY(cache.peek(id, now).has_value());
        }
        QCOMPARE(calls, 2);
        // Four minutes after the failure the empty list still counts, so the loader is not called.
        // At six minutes it is stale, and one more call for each id makes four.
        now = minutes(4);
        await(cache.nowNext(QStringLiteral("later"), now));
        QCOMPARE(calls, 2);
        now = minutes(6);
        await(cache.nowNext(QStringLiteral("later"), now));
        await(cache.nowNext(QStringLiteral("at once"), now));
        QCOMPARE(calls, 4);
    }
};

// Runs the tests with a core application, without a GUI. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestGuideLoading)
#include "tst_guide_loading.moc"
