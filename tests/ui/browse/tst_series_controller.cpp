/*
 * These tests open a series through a SeriesController and check its header, seasons, episode
 * list, error text and favourite state. A test puts the details for id "7" into the fixture's
 * content, or leaves them out to make the load fail, then calls opened(), which returns once
 * loading has ended either way. The item itself brings its own plot and image, so the tests can
 * tell catalogue values from those in the details.
 */
#include "browse_fixture.h"
#include "l10n/l10n.h"
#include "browse/series_controller.h"

#include <QSignalSpy>

namespace {
// Only number 1 of a season has a duration, so a list with two episodes covers both a given and a
// missing one. The id joins both numbers: season 2, number 5 gives "e2x5".
Episode episode(qint64 season, qint64 number, OptString image = std::nullopt)
{
    return {.id = QStringLiteral("e%1x%2").arg(season).arg(number),
            .title = QStringLiteral("Chapter %1").arg(number),
            .season = season,
            .number = number,
            .url = QStringLiteral("http://127.0.0.1:9/e.mkv"),
            .image = image,
            .duration = number == 1 ? OptString("45:00") : std::nullopt};
}

// Plot and image differ from every value the tests put in the details, so a comparison shows which
// of the two was used.
MediaItem seriesItem()
{
    MediaItem item = mediaItem(ContentType::series, "7", "Dark", "9");
    item.image = "http://127.0.0.1:9/item.jpg";
    item.plot = "From the catalogue";
    return item;
}

QStringList episodeTitles(const EpisodeListModel &model)
{
    return rowNames(model);
}
} // namespace

class TestSeriesController : public QObject {
    Q_OBJECT

    BrowseFixture fixture;

    // Waits for the end of loading, not for success, so callers check loaded() or failed()
    // themselves. It relies on load() turning loading() on before it returns; otherwise the wait
    // would end at once. qFatal stands in for QVERIFY, whose bare return does not compile in a
    // function that returns a value.
    std::unique_ptr<SeriesController> opened(const MediaItem &item = seriesItem())
    {
        auto controller = std::make_unique<SeriesController>();
        controller->setItem(QVariant::fromValue(item));
        controller->load();
        if (!QTest::qWaitFor([&] { return !controller->loading(); }, 5000))
            qFatal("the series did not load");
        return controller;
    }

private slots:
    void init() { fixture.start(); }
    void cleanupTestCase() { clearTestStorage(fixture.dir); }

    void seasonsAndEpisodes()
    {
        // The seasons have 2, 1 and 3 episodes, so the length of the list already tells them
        // apart.
        fixture.content->series["7"] = {.plot = "Time travel", .cover = "http://127.0.0.1:9/cover.jpg", .genre = "Drama",
                                        .seasons = {{1, {episode(1, 1), episode(1, 2, "http://127.0.0.1:9/e2.jpg")}},
                                                    {2, {episode(2, 1)}},
                                                    {3, {episode(3, 1), episode(3, 2), episode(3, 3)}}}};
        auto controller = opened();
        QVERIFY(controller->loaded());
        QCOMPARE(controller->seasons(), QList<int>({1, 2, 3}));
        QCOMPARE(controller->currentSeason(), 1);
        QCOMPARE(controller->genre(), "Drama");
        // The same reference is read again after selectSeason(), so the controller must refill
        // this model and not replace it.
        const EpisodeListModel &episodes = *controller->episodes();
        QCOMPARE(episodeTitles(episodes), QStringList({"Chapter 1", "Chapter 2"}));
        // An episode without a still shows the series cover.
        QCOMPARE(episodes.index(0).data(EpisodeListModel::ImageRole), "http://127.0.0.1:9/cover.jpg");
        QCOMPARE(episodes.index(1).data(EpisodeListModel::ImageRole), "http://127.0.0.1:9/e2.jpg");
        QCOMPARE(episodes.index(0).data(EpisodeListModel::DurationRole), "45:00");
        QCOMPARE(episodes.index(1).data(EpisodeListModel::DurationRole), "");

        controller->selectSeason(3);
        QCOMPARE(controller->currentSeason(), 3);
        QCOMPARE(episodeTitles(episodes), QStringList({"Chapter 1", "Chapter 2", "Chapter 3"}));
        // Titles repeat in every season, so the season number of a row is checked as well.
        QCOMPARE(episodes.episodes().at(2).season, 3);
        // A new screen starts on the first season again.
        QCOMPARE(opened()->currentSeason(), 1);
    }

    void headerFallsBackOnlyWhereTheDetailsSayNothing_data()
    {
        QTest::addColumn<OptString>("plot");
        QTest::addColumn<OptString>("cover");
        QTest::addColumn<QString>("shownPlot");
        QTest::addColumn<QString>("shownCover");
        QTest::addColumn<QString>("episodeImage");
        // The header falls back to the item's image, but the episode does not: without a still it
        // takes only the cover from the details, here none.
        QTest::newRow("details say nothing") << OptString() << OptString() << "From the catalogue"
                                             << "http://127.0.0.1:9/item.jpg" << "";
        // An empty text is still an answer and wins over the catalogue; only a missing value falls
        // back.
        QTest::newRow("details say it empty") << OptString("") << OptString("") << "" << "" << "";
        QTest::newRow("details") << OptString("Own") << OptString("http://127.0.0.1:9/c.jpg") << "Own"
                                 << "http://127.0.0.1:9/c.jpg" << "http://127.0.0.1:9/c.jpg";
    }

    void headerFallsBackOnlyWhereTheDetailsSayNothing()
    {
        QFETCH(OptString, plot);
        QFETCH(OptString, cover);
        fixture.content->series["7"] = {.plot = plot, .cover = cover, .seasons = {{1, {episode(1, 1)}}}};
        auto controller = opened();
        QTEST(controller->plot(), "shownPlot");
        QTEST(controller->cover(), "shownCover");
        QTEST(controller->episodes()->index(0).data(EpisodeListModel::ImageRole).toString(), "episodeImage");
    }

    void seriesWithoutEpisodes()
    {
        fixture.content->series["7"] = {.plot = "Nothing yet"};
        auto controller = opened();
        QVERIFY(controller->loaded());
        QVERIFY(controller->seasons().isEmpty());
        // 0 stands for no season at all.
        QCOMPARE(controller->currentSeason(), 0);
        QCOMPARE(controller->episodes()->count(), 0);
    }

    void retryAsksTheSameSourceAgain()
    {
        // Nothing is set up for "7", so this load fails. Other tests do add that id, so init() has
        // to begin with fresh content.
        auto controller = opened();
        QVERIFY(controller->failed());
        QCOMPARE(controller->errorText(), l10n::errorMessage(PlaylistException("Could not load this series.")));

        // The only season is number 2, so the check below shows that the first season present is
        // chosen, not a fixed 1.
        fixture.content->series["7"] = {.seasons = {{2, {episode(2, 5)}}}};
        controller->retry();
        QVERIFY(controller->loading());
        QTRY_VERIFY(controller->loaded());
        QCOMPARE(fixture.sources.size(), 1);
        // One failed request and one that succeeded, both on the single source.
        QCOMPARE(fixture.source().count("series:7"), 2);
        QCOMPARE(controller->currentSeason(), 2);
    }

    void heart()
    {
        // An entry without any data still loads, unlike a missing entry.
        fixture.content->series["7"] = {};
        auto controller = opened();
        // Created after loading, so signals sent while the series opened do not count.
        QSignalSpy changes(controller.get(), &SeriesController::favoriteChanged);
        QVERIFY(!controller->favorite());
        controller->toggleFavorite();
        QTRY_VERIFY(controller->favorite());
        QVERIFY(!changes.isEmpty());
        // The stored key joins the type and the id.
        QCOMPARE(fixture.state->storage().favorites(), QStringList({"series:7"}));
    }
};

QTEST_GUILESS_MAIN(TestSeriesController)
#include "tst_series_controller.moc"
