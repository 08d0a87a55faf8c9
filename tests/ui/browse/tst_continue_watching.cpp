#include "browse_fixture.h"
#include "browse/continue_watching_controller.h"
#include "playback/playback.h"
#include "playback/player_logic.h"
#include "json_util.h"

using namespace std::chrono_literals;

class TestContinueWatching : public QObject {
    Q_OBJECT

    BrowseFixture fixture;

    const MediaItem &film(const QString &id)
    {
        for (const MediaItem &item : fixture.content->catalogs[ContentType::movie].items) {
            if (item.id == id)
                return item;
        }
        qFatal("no film %s", qPrintable(id));
    }
    void watch(const QString &id, std::chrono::seconds position, std::chrono::seconds duration)
    {
        await(fixture.state->storage().resume().save(movieResumeKey(id), position, duration));
    }
    // An episode's position as the player saves it; at the end, the series remembers it finished.
    void watchEpisode(const QString &series, const QString &episode, std::chrono::seconds position,
                      std::chrono::seconds duration = 600s)
    {
        nextMillisecond();
        await(fixture.state->storage().resume().save(episodeResumeKey(series, episode), position, duration,
                                                     seriesResumeKey(series)));
    }
    // Saves a millisecond apart, so that "newest first" has one answer.
    static void nextMillisecond()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        while (QDateTime::currentMSecsSinceEpoch() == now) {
        }
    }
    // Dark: seasons 1 (three episodes) and 3 (one); Lost: one episode; Velvet: in a locked category;
    // Wire: its details fail to load.
    void fillSeries()
    {
        fixture.content->catalogs[ContentType::series] = {
            .categories = {{"9", "Crime"}, {"6", "Adult"}},
            .items = {mediaItem(ContentType::series, "s1", "Dark", "9"), mediaItem(ContentType::series, "s2", "Lost", "9"),
                      mediaItem(ContentType::series, "s3", "Velvet", "6"), mediaItem(ContentType::series, "s4", "Wire", "9")}};
        const auto episode = [](const QString &id, qint64 season, qint64 number) {
            return Episode{.id = id, .title = id, .season = season, .number = number, .url = "http://127.0.0.1:9/series/" + id};
        };
        fixture.content->series["s1"].seasons = {{1, {episode("a1", 1, 1), episode("a2", 1, 2), episode("a3", 1, 3)}},
                                                 {3, {episode("c1", 3, 1)}}};
        fixture.content->series["s2"].seasons = {{1, {episode("l1", 1, 1)}}};
        fixture.content->series["s3"].seasons = {{1, {episode("v1", 1, 1), episode("v2", 1, 2)}}};
    }
    // Each row as "name", or "name Sx Ey" for an episode, "name next Sx Ey" for a next one.
    static QStringList rowLabels(const ContinueWatchingModel &model)
    {
        QStringList labels;
        for (int row = 0; row < model.count(); ++row) {
            const QModelIndex index = model.index(row);
            QString label = index.data(ContinueWatchingModel::NameRole).toString();
            if (index.data(ContinueWatchingModel::IsSeriesRole).toBool()) {
                label += QStringLiteral("%1 S%2 E%3")
                             .arg(index.data(ContinueWatchingModel::IsNextRole).toBool() ? " next" : "")
                             .arg(index.data(ContinueWatchingModel::SeasonRole).toInt())
                             .arg(index.data(ContinueWatchingModel::EpisodeRole).toInt());
            }
            labels.append(label);
        }
        return labels;
    }
    void fillFilms()
    {
        fixture.content->catalogs[ContentType::movie] = {
            .categories = {{"5", "Drama"}, {"6", "Adult"}},
            .items = {mediaItem(ContentType::movie, "1", "Heat", "5"), mediaItem(ContentType::movie, "2", "Alien", "5"),
                      mediaItem(ContentType::movie, "3", "Brazil", "5"), mediaItem(ContentType::movie, "4", "Dune", "5"),
                      mediaItem(ContentType::movie, "7", "Night", "6")}};
    }
    static QList<double> progresses(const ContinueWatchingModel &model)
    {
        QList<double> list;
        for (int row = 0; row < model.count(); ++row)
            list.append(model.data(model.index(row), ContinueWatchingModel::ProgressRole).toDouble());
        return list;
    }

private slots:
    void init()
    {
        fixture.start();
        fillFilms();
        fillSeries();
    }
    void cleanupTestCase() { clearTestStorage(fixture.dir); }

    void newestFirstWithProgress()
    {
        watch("1", 100s, 600s);
        watch("2", 300s, 600s);
        watch("3", 60s, 1200s);
        ContinueWatchingController controller;
        controller.load();
        QTRY_VERIFY(controller.loaded());
        QCOMPARE(rowNames(*controller.items()), QStringList({"Brazil", "Alien", "Heat"}));
        QCOMPARE(progresses(*controller.items()), QList<double>({0.05, 0.5, 100.0 / 600.0}));

        // Watched again: first; watched to the end: gone.
        watch("1", 200s, 600s);
        watch("2", 590s, 600s);
        controller.refresh();
        QCOMPARE(rowNames(*controller.items()), QStringList({"Heat", "Brazil"}));

        // Play gives the film's own playlist, which the player resumes by its key.
        const auto playlist = controller.playlist(0).value<PlayerPlaylist>();
        QCOMPARE(playlist.size(), 1);
        QCOMPARE(playlist.at(0).item, film("1"));
        QCOMPARE(playlist.at(0).resumeKey, std::optional(movieResumeKey("1")));
        QVERIFY(!controller.playlist(2).isValid());
    }

    // Only what the stored entries name is loaded: nothing while nothing is stored, and a
    // catalogue again once an entry names an item not sought before.
    void loadsWhatTheEntriesName()
    {
        ContinueWatchingController controller;
        controller.load();
        QTRY_VERIFY(controller.loaded());
        QCOMPARE(controller.items()->count(), 0);
        QVERIFY(!fixture.source().log.contains("items:movie"));

        watch("2", 100s, 600s);
        controller.refresh();
        QTRY_COMPARE(rowNames(*controller.items()), QStringList{"Alien"});
        nextMillisecond();
        watch("4", 100s, 600s);
        controller.refresh();
        QTRY_COMPARE(rowNames(*controller.items()), QStringList({"Dune", "Alien"}));
        watchEpisode("s2", "l1", 100s);
        controller.refresh();
        QTRY_COMPARE(rowNames(*controller.items()), QStringList({"Lost", "Dune", "Alien"}));
        QCOMPARE(fixture.source().log.count("items:movie"), 2);
        QCOMPARE(fixture.source().log.count("items:series"), 1);
    }

    void removeForgetsThePosition()
    {
        watch("1", 100s, 600s);
        watch("3", 100s, 600s);
        ContinueWatchingController controller;
        controller.load();
        QTRY_COMPARE(controller.items()->count(), 2);
        QVERIFY(controller.remove(0));
        QCOMPARE(rowNames(*controller.items()), QStringList({"Heat"}));
        QCOMPARE(fixture.state->storage().resume().positionFor(movieResumeKey("3")), std::nullopt);
        QCOMPARE(fixture.state->storage().resume().positionFor(movieResumeKey("1")), std::optional(100s));
        QVERIFY(!controller.remove(5));
    }

    // Positions saved under another playlist, of films no longer listed, or in a category locked
    // by the PIN stay out.
    void onlyThisPlaylistsListedFilms()
    {
        watch("1", 100s, 600s);
        watch("7", 100s, 600s);
        watch("99", 100s, 600s);
        await(fixture.state->connect({.name = QStringLiteral("Other"), .m3uUrl = QStringLiteral("http://127.0.0.1:9/o.m3u")}));
        watch("2", 100s, 600s);
        await(fixture.state->connect({.name = QStringLiteral("Test"), .m3uUrl = QStringLiteral("http://127.0.0.1:9/test.m3u")}));
        fixture.setPin("1234");
        ContinueWatchingController controller;
        controller.load();
        QTRY_VERIFY(controller.loaded());
        QCOMPARE(rowNames(*controller.items()), QStringList({"Heat"}));
    }

    // Entries of the previous version have no duration: listed, without a progress bar.
    void entriesWithoutDuration()
    {
        watch("1", 100s, 600s);
        watch("2", 100s, 600s);
        auto settings = temporarySettings(fixture.dir);
        OrderedJsonObject entries = *readOrderedJson(settings->value("resume_positions").toString().toUtf8());
        QJsonObject old = entries.first().second.toObject();
        QVERIFY(old.contains("d"));
        old.remove("d");
        entries.first().second = old;
        settings->setValue("resume_positions", QString::fromUtf8(writeOrderedJson(entries)));
        settings->sync();

        ContinueWatchingController controller;
        controller.load();
        QTRY_VERIFY(controller.loaded());
        QCOMPARE(rowNames(*controller.items()), QStringList({"Alien", "Heat"}));
        QCOMPARE(progresses(*controller.items()), QList<double>({100.0 / 600.0, -1.0}));
    }

    // ---- episodes

    // Films and episodes in one list, newest first; an episode plays its season from where it is.
    void episodesAmongFilmsNewestFirst()
    {
        watch("1", 100s, 600s);
        watchEpisode("s1", "a2", 300s);
        nextMillisecond();
        watch("2", 100s, 600s);
        watchEpisode("s2", "l1", 60s, 1200s);
        ContinueWatchingController controller;
        controller.load();
        QTRY_COMPARE(rowLabels(*controller.items()), QStringList({"Lost S1 E1", "Alien", "Dark S1 E2", "Heat"}));
        QCOMPARE(progresses(*controller.items()), QList<double>({0.05, 100.0 / 600.0, 0.5, 100.0 / 600.0}));

        const auto playlist = controller.playlist(2).value<PlayerPlaylist>();
        QCOMPARE(playlist.size(), 3);
        QCOMPARE(playlist.startIndex, 1);
        QCOMPARE(playlist.at(1).title, QStringLiteral("Dark · S1 E2"));
        QCOMPARE(playlist.at(1).resumeKey, std::optional(episodeResumeKey("s1", "a2")));

        // Back from the player: read again without asking the source again.
        watchEpisode("s1", "a3", 200s);
        controller.refresh();
        QCOMPARE(rowLabels(*controller.items()), QStringList({"Dark S1 E3", "Lost S1 E1", "Alien", "Dark S1 E2", "Heat"}));
        QCOMPARE(fixture.source().count("series:s1"), 1);
        QCOMPARE(fixture.source().count("items:series"), 1);

        // Removal forgets that episode's position only.
        QVERIFY(controller.remove(0));
        QCOMPARE(rowLabels(*controller.items()), QStringList({"Lost S1 E1", "Alien", "Dark S1 E2", "Heat"}));
        QCOMPARE(fixture.state->storage().resume().positionFor(episodeResumeKey("s1", "a3")), std::nullopt);
        QCOMPARE(fixture.state->storage().resume().positionFor(episodeResumeKey("s1", "a2")), std::optional(300s));
    }

    // An episode watched to its end gives way to the next one, from the start: the next of its
    // season, else the first of the next season, else nothing.
    void nextEpisodeAfterAFinishedOne_data()
    {
        QTest::addColumn<QString>("finished");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("startIndex");
        QTest::newRow("in the season") << "a1" << QStringList{"Dark next S1 E2", "Heat"} << 1;
        QTest::newRow("the next season") << "a3" << QStringList{"Dark next S3 E1", "Heat"} << 0;
        QTest::newRow("the last episode") << "c1" << QStringList{"Heat"} << -1;
    }
    void nextEpisodeAfterAFinishedOne()
    {
        QFETCH(QString, finished);
        QFETCH(QStringList, rows);
        QFETCH(int, startIndex);
        watchEpisode("s1", finished, 300s);
        watch("1", 100s, 600s);
        watchEpisode("s1", finished, 595s); // the end: its position goes
        ContinueWatchingController controller;
        controller.load();
        QTRY_COMPARE(fixture.source().count("done:series:s1"), 1);
        QTRY_COMPARE(rowLabels(*controller.items()), rows);
        QCOMPARE(fixture.state->storage().resume().positionFor(episodeResumeKey("s1", finished)), std::nullopt);
        if (startIndex < 0)
            return;
        const auto playlist = controller.playlist(0).value<PlayerPlaylist>();
        QCOMPARE(playlist.startIndex, startIndex);
        QCOMPARE(progresses(*controller.items()).first(), -1.0);
    }

    // The offer stands until the next episode is started, then that episode stands for the
    // series; removing either ends the offer.
    void nextEpisodeUntilStartedOrRemoved()
    {
        watchEpisode("s1", "a1", 595s);
        ContinueWatchingController controller;
        controller.load();
        QTRY_COMPARE(rowLabels(*controller.items()), QStringList{"Dark next S1 E2"});

        watchEpisode("s1", "a2", 10s); // a few seconds keep no position: still the next one
        controller.refresh();
        QCOMPARE(rowLabels(*controller.items()), QStringList{"Dark next S1 E2"});
        watchEpisode("s1", "a2", 200s);
        controller.refresh();
        QCOMPARE(rowLabels(*controller.items()), QStringList{"Dark S1 E2"});
        QVERIFY(controller.remove(0));
        QCOMPARE(controller.items()->count(), 0);

        watchEpisode("s1", "a2", 595s); // finished: now the third is next
        controller.refresh();
        QCOMPARE(rowLabels(*controller.items()), QStringList{"Dark next S1 E3"});
        QVERIFY(controller.remove(0));
        QCOMPARE(controller.items()->count(), 0);
        ContinueWatchingController reopened;
        reopened.load();
        QTRY_VERIFY(reopened.loaded());
        QCOMPARE(reopened.items()->count(), 0);
    }

    // A series whose details fail, or in a category locked by the PIN, stays out; films and
    // other series are shown all the same.
    void seriesThatCannotBeShownStayOut()
    {
        watchEpisode("s2", "l1", 300s);
        watch("1", 100s, 600s);
        watchEpisode("s3", "v1", 300s);
        watchEpisode("s3", "v1", 595s);
        watchEpisode("s4", "w1", 300s); // the newest: asked for first
        fixture.setPin("1234");
        ContinueWatchingController controller;
        controller.load();
        QTRY_COMPARE(fixture.source().count("done:series:s2"), 1);
        QTRY_COMPARE(rowLabels(*controller.items()), QStringList({"Heat", "Lost S1 E1"}));
        QCOMPARE(fixture.source().count("series:s4"), 1);
        QCOMPARE(fixture.source().count("series:s3"), 0);
    }
};

QTEST_MAIN(TestContinueWatching)
#include "tst_continue_watching.moc"
