/*
 * Tests the catalogue controller and loadCatalog against a real application state whose source
 * serves whatever the test put into the fixture's content. The fixture is started anew before each
 * test, which replaces the content, the state and the stored data, so a test fills in its
 * catalogue first and calls load() afterwards. Loading runs on the event loop, hence the waits
 * before results are compared. The checks then read the rows through the controller's category and
 * item models.
 */
#include "browse_fixture.h"
#include "browse/catalog_controller.h"
#include "l10n/l10n.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {
const ContentType live = ContentType::live;

// News (1), Sport (2), an adult category (3) and a category the source lists without items.
Catalog liveCatalog()
{
    // Seven channels, two of them in category 3, the one the tests expect to be locked once a PIN
    // is set. "Late news" sits there on purpose for the searches: looking for "news" must not
    // reveal it while the category is locked.
    return {.categories = {{"1", "News"}, {"2", "Sport"}, {"3", "Adult Night"}, {"4", "Empty"}},
            .items = {mediaItem(live, "10", "BBC NEWS HD", "1"), mediaItem(live, "11", "news 24", "1"),
                      mediaItem(live, "12", "Weather", "1"), mediaItem(live, "20", "Sky Sports", "2"),
                      mediaItem(live, "21", "Eurosport", "2"), mediaItem(live, "30", "Late news", "3"),
                      mediaItem(live, "31", "Velvet", "3")}};
}

MediaItem liveItem(const QString &id)
{
    // The loop binds to a member of the temporary catalogue, which keeps the whole catalogue alive
    // until the loop ends. The item is returned as a copy.
    for (const MediaItem &item : liveCatalog().items) {
        if (item.id == id)
            return item;
    }
    qFatal("no channel %s", qPrintable(id));
}

QStringList categoryIds(const CategoryModel &model)
{
    QStringList ids;
    for (const Category &category : model.categories())
        ids.append(category.id);
    return ids;
}
} // namespace

class TestCatalogController : public QObject {
    Q_OBJECT

    BrowseFixture fixture;

    // A controller with the live catalogue loaded.
    std::unique_ptr<CatalogController> loadedController()
    {
        // The content has to be in place before load(), as the source answers from it.
        fixture.content->catalogs[live] = liveCatalog();
        auto controller = std::make_unique<CatalogController>();
        controller->load();
        // The QTRY macros return without a value on failure and so cannot be used in a function
        // that returns something; a catalogue that does not load within five seconds ends the
        // whole run instead.
        if (!QTest::qWaitFor([&] { return controller->loaded(); }, 5000))
            qFatal("the catalogue did not load");
        return controller;
    }

private slots:
    // Qt Test calls this before each test function and also before each data row of filtering().
    void init() { fixture.start(); }
    void cleanupTestCase() { clearTestStorage(fixture.dir); }

    void loadCatalogAsksForBothAtOnce()
    {
        fixture.content->catalogs[live] = liveCatalog();
        const LoadedCatalog catalog = await(loadCatalog(*fixture.state, live));
        QCOMPARE(catalog.categories, liveCatalog().categories);
        QCOMPARE(catalog.items.toList(), liveCatalog().items);
        // The two requests must be the first two log entries, so nothing else may be logged
        // between them.
        QCOMPARE(fixture.source().log.mid(0, 2), QStringList({"categories:live", "items:live"}));
    }

    void loadCatalogFailures()
    {
        fixture.content->failure = "Server not reachable.";
        QVERIFY_THROWS_EXCEPTION(PlaylistException, await(loadCatalog(*fixture.state, live)));
        // Both requests ran to their end before the load gave up.
        QVERIFY(fixture.source().log.contains("done:items:live"));

        // Starting again also replaces the content, so the failure set above is gone and the error
        // can come only from the missing playlist.
        fixture.start(false);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, await(loadCatalog(*fixture.state, live)));
    }

    void errorTexts()
    {
        fixture.content->failure = "Server not reachable.";
        CatalogController controller;
        controller.load();
        QTRY_VERIFY(controller.failed());
        // Compared with the text the same l10n function makes, so the test does not depend on the
        // wording.
        QCOMPARE(controller.errorText(), l10n::errorMessage(PlaylistException("Server not reachable.")));

        fixture.start(false);
        CatalogController withoutPlaylist;
        withoutPlaylist.load();
        QTRY_VERIFY(withoutPlaylist.failed());
        QCOMPARE(withoutPlaylist.errorText(), l10n::errorMessage(std::logic_error("No playlist")));
    }

    void loadsOnceAndAgainOnlyOnRetry()
    {
        fixture.content->failure = "Server not reachable.";
        CatalogController controller;
        QSignalSpy changes(&controller, &BrowseController::loadChanged);
        controller.load();
        // A second load() while the first is still running must not send another request.
        controller.load();
        QTRY_VERIFY(controller.failed());
        QCOMPARE(fixture.source().count("items:live"), 1);

        // A heart toggled elsewhere rebuilds, it does not reload.
        fixture.favorite(liveItem("10"));
        QCOMPARE(fixture.sources.size(), 1);
        QCOMPARE(fixture.source().count("items:live"), 1);

        // The source is repaired before the retry, which would otherwise fail again.
        fixture.content->failure.reset();
        fixture.content->catalogs[live] = liveCatalog();
        controller.retry();
        // Checked without a wait: retry() has to enter the loading state before it returns.
        QVERIFY(controller.loading());
        QCOMPARE(fixture.sources.size(), 2); // a fresh source: the old one's caches are gone
        QTRY_VERIFY(controller.loaded());
        // Each source keeps its own log and source() is the newest one, so this is 1 although the
        // first source was asked once too.
        QCOMPARE(fixture.source().count("items:live"), 1);
        QCOMPARE(controller.items()->count(), 7);
    }

    void retryWhileLoadingDropsTheOldAnswer()
    {
        fixture.content->catalogs[live] = liveCatalog();
        // The delay keeps the first load unanswered while the content changes and retry() is
        // called.
        fixture.content->delay = std::chrono::milliseconds(100);
        CatalogController controller;
        controller.load();
        fixture.content->catalogs[live].items.resize(2);
        controller.retry();
        QTRY_VERIFY(controller.loaded());
        // Waiting 150 ms outlasts the 100 ms delay, so a late answer to the first load has had
        // time to arrive; the list must still hold the two items of the retried one.
        QTest::qWait(150);
        QCOMPARE(controller.items()->count(), 2);
    }

    void categoryList()
    {
        auto controller = loadedController();
        QCOMPARE(categoryIds(*controller->categories()), QStringList({"__all__", "__favorites__", "1", "2", "3", "4"}));

        // A film watched does not offer Recently watched among the channels.
        fixture.watched(mediaItem(ContentType::movie, "10", "Film", "9"));
        // fixture.watched() writes to the storage without emitting a state change, so the
        // controller is refreshed by hand. The film shares the id "10" with a channel, so the id
        // alone must not count as a match.
        controller->refresh();
        // Two built-in entries and the four of the source.
        QCOMPARE(controller->categories()->count(), 6);

        fixture.watched(liveItem("20"));
        controller->refresh();
        QCOMPARE(categoryIds(*controller->categories()).mid(0, 4), QStringList({"__all__", "__favorites__", "__recent__", "1"}));
        QCOMPARE(controller->categories()->index(2).data(CategoryModel::KindRole), "recent");
    }

    void padlocks()
    {
        auto controller = loadedController();
        auto lockedRows = [&] {
            QList<int> rows;
            for (int row = 0; row < controller->categories()->count(); ++row) {
                if (controller->categories()->index(row).data(CategoryModel::LockedRole).toBool())
                    rows.append(row);
            }
            return rows;
        };
        // Without a PIN nothing is locked, not even the adult category.
        QCOMPARE(lockedRows(), QList<int>());
        QCOMPARE(controller->items()->count(), 7);

        fixture.setPin("1234");
        // Row 4 is category 3: All and Favorites take rows 0 and 1, and categories 1, 2 and 3
        // follow. Its two channels leave the list, so 7 become 5. No refresh is needed here
        // because setPin() emits the state's change signal.
        QCOMPARE(lockedRows(), QList<int>({4}));
        QCOMPARE(controller->items()->count(), 5);

        // The padlock stays once the category is unlocked on this screen.
        controller->unlockCategory("3");
        QCOMPARE(lockedRows(), QList<int>({4}));
    }

    void filtering_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        // The expected names assume the PIN, the history and the favorites that filtering() sets
        // up, so "Late news" and "Velvet" are missing throughout.
        QTest::newRow("all") << "__all__" << "" << QStringList{"BBC NEWS HD", "news 24", "Weather", "Sky Sports", "Eurosport"};
        QTest::newRow("category") << "2" << "" << QStringList{"Sky Sports", "Eurosport"};
        // "Weather" belongs to the category called News; its absence shows that category names are
        // not searched.
        QTest::newRow("name only, trimmed, any case") << "__all__" << "  News " << QStringList{"BBC NEWS HD", "news 24"};
        QTest::newRow("search within a category") << "2" << "euro" << QStringList{"Eurosport"};
        QTest::newRow("no match") << "__all__" << "zzz" << QStringList{};
        // Catalogue order, not the order of marking: Eurosport (21) is marked before news 24 (11)
        // but comes after it.
        QTest::newRow("favorites") << "__favorites__" << "" << QStringList{"news 24", "Eurosport"};
        QTest::newRow("favorites searched") << "__favorites__" << "SPORT" << QStringList{"Eurosport"};
        // Watched in the order 11, 30, 10, 20: reversed and without the locked 30, that leaves 20,
        // 10 and 11.
        QTest::newRow("recent, newest first") << "__recent__" << "" << QStringList{"Sky Sports", "BBC NEWS HD", "news 24"};
        QTest::newRow("recent searched") << "__recent__" << "news" << QStringList{"BBC NEWS HD", "news 24"};
        QTest::newRow("category missing from the catalogue") << "77" << "" << QStringList{};
    }

    void filtering()
    {
        QFETCH(QString, category);
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        fixture.setPin("0000");
        // Watched oldest first; favorites and recent ones in the locked category stay hidden.
        for (const char *id : {"11", "30", "10", "20"})
            fixture.watched(liveItem(id));
        for (const char *id : {"21", "11", "31"})
            fixture.favorite(liveItem(id));
        auto controller = loadedController();
        // Attached before the category and the query change, so that it checks the model's signals
        // and indexes during both updates.
        QAbstractItemModelTester tester(controller->items(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        QVERIFY(controller->selectCategory(category));
        controller->setQuery(query);
        QCOMPARE(rowNames(*controller->items()), names);
    }

    // An M3U channel is known by its link, which settings only ever hold hashed: Favorites and
    // Recently watched must still find it.
    void favoritesAndRecentOfItemsKnownByLink()
    {
        QList<MediaItem> channels;
        // The link is passed as the item's id, the value that favorites and history have to match.
        for (const char *name : {"Alpha", "Beta", "Gamma"})
            channels.append(mediaItem(live, QStringLiteral("http://provider.example:8080/live/user/pass/%1.ts").arg(name),
                                      name, "1"));
        fixture.content->catalogs[live] = {.categories = {{"1", "News"}}, .items = channels};
        fixture.favorite(channels[2]);
        // Beta is watched before Alpha, so newest first gives Alpha, then Beta.
        fixture.watched(channels[1]);
        fixture.watched(channels[0]);
        CatalogController controller;
        controller.load();
        QTRY_VERIFY(controller.loaded());

        QVERIFY(categoryIds(*controller.categories()).contains("__recent__"));
        QVERIFY(controller.selectCategory("__favorites__"));
        QCOMPARE(rowNames(*controller.items()), QStringList{"Gamma"});
        QVERIFY(controller.selectCategory("__recent__"));
        QCOMPARE(rowNames(*controller.items()), QStringList({"Alpha", "Beta"}));
    }

    void unlockedCategoryShowsEverywhere()
    {
        fixture.setPin("0000");
        fixture.watched(liveItem("30"));
        fixture.favorite(liveItem("31"));
        auto controller = loadedController();
        QCOMPARE(controller->selectedCategoryId(), QString("__all__"));

        // Locked: the selection stays until the PIN was given.
        QVERIFY(!controller->selectCategory("3"));
        QCOMPARE(controller->selectedCategoryId(), QString("__all__"));
        // Unlocking also selects the category; no second selectCategory() is needed.
        controller->unlockCategory("3");
        QCOMPARE(controller->selectedCategoryId(), QString("3"));
        QCOMPARE(rowNames(*controller->items()), QStringList({"Late news", "Velvet"}));

        // One search and two lists that held back items of category 3 while it was locked. Each
        // round sets the query again, so the empty one clears "late" from the round before.
        for (const auto &[category, query, name] : {std::tuple{"__all__", "late", "Late news"},
                                                    std::tuple{"__favorites__", "", "Velvet"},
                                                    std::tuple{"__recent__", "", "Late news"}}) {
            QVERIFY(controller->selectCategory(category));
            controller->setQuery(query);
            QCOMPARE(rowNames(*controller->items()), QStringList{name});
        }
        // Selecting it again asks nothing more on this screen; a new screen asks again.
        QVERIFY(controller->selectCategory("3"));
        // A second controller over the same state: the unlocking belongs to one controller and is
        // not shared through the state or the storage.
        CatalogController another;
        another.load();
        QTRY_VERIFY(another.loaded());
        QVERIFY(!another.selectCategory("3"));
    }

    void heartRemovedUnderFavoritesTakesOnlyItsRow()
    {
        for (const char *id : {"10", "12", "21"})
            fixture.favorite(liveItem(id));
        auto controller = loadedController();
        MediaListModel &items = *controller->items();
        QAbstractItemModelTester tester(&items, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(controller->selectCategory("__favorites__"));
        QCOMPARE(rowNames(items), QStringList({"BBC NEWS HD", "Weather", "Eurosport"}));
        QCOMPARE(items.index(1).data(MediaListModel::FavoriteRole), true);

        // The spies are made after Favorites was selected, so rows changed by that switch are not
        // counted.
        QSignalSpy resets(&items, &QAbstractItemModel::modelReset);
        QSignalSpy removals(&items, &QAbstractItemModel::rowsRemoved);
        controller->toggleFavorite(items.item(1));
        // Toggling finishes on the event loop, so the rows are polled rather than read at once.
        QTRY_COMPARE(rowNames(items), QStringList({"BBC NEWS HD", "Eurosport"}));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(removals.size(), 1);
        // The arguments of rowsRemoved are parent, first and last; the first removed row is 1,
        // where "Weather" stood.
        QCOMPARE(removals.first().at(1).toInt(), 1);

        // Under All the row stays and only its heart changes.
        QVERIFY(controller->selectCategory("__all__"));
        QSignalSpy dataChanges(&items, &QAbstractItemModel::dataChanged);
        // Row 0 is "BBC NEWS HD", still a favorite from the start of the test, so this toggle
        // takes its heart away.
        controller->toggleFavorite(items.item(0));
        QTRY_VERIFY(!dataChanges.isEmpty());
        QCOMPARE(items.index(0).data(MediaListModel::FavoriteRole), false);
        QCOMPARE(items.count(), 7);
    }

    void rowsForTheScreens()
    {
        auto catalog = liveCatalog();
        catalog.items[0].image = "http://127.0.0.1:9/bbc.png";
        catalog.items[0].archiveDays = 7;
        // More decimals than the badge shows: 7.456 is rounded to "7.5".
        catalog.items[1].rating = "7.456";
        fixture.content->catalogs[live] = catalog;
        CatalogController controller;
        controller.load();
        QTRY_VERIFY(controller.loaded());
        const MediaListModel &items = *controller.items();
        QCOMPARE(items.index(0).data(MediaListModel::ImageRole), "http://127.0.0.1:9/bbc.png");
        QCOMPARE(items.index(0).data(MediaListModel::ArchiveDaysRole).toInt(), 7);
        // A channel without an image gives an empty text.
        QCOMPARE(items.index(1).data(MediaListModel::ImageRole), "");
        QCOMPARE(items.index(1).data(MediaListModel::RatingBadgeRole), "7.5");
        // The whole item must survive the trip through the model, including the rating in its
        // unrounded form.
        QCOMPARE(items.index(1).data(MediaListModel::ItemRole).value<MediaItem>(), catalog.items[1]);
        QCOMPARE(items.count(), catalog.items.size());
        QCOMPARE(items.at(items.count() - 1), catalog.items.last());
    }
};

// Runs under a QCoreApplication, which provides the event loop the waits need without a display.
// The moc file is included below because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCatalogController)
#include "tst_catalog_controller.moc"
