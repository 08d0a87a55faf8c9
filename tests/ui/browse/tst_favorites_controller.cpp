/*
 * Drives a FavoritesController over three small catalogues and checks which favorites it lists, in
 * what order, and what it asks of the source. A test marks favorites through the fixture, loads a
 * controller and waits for loaded() or failed() before comparing rows, since the answers come in
 * asynchronously. The source's log then shows how often, and in what order, the catalogues were
 * requested.
 */
#include "browse_fixture.h"
#include "browse/favorites_controller.h"
#include "l10n/l10n.h"

#include <QSignalSpy>

namespace {
// Ids are unique only within a type: "1" is BBC, Heat and The Wire. Night sits alone in Adult, the
// category the tests expect to be locked once a PIN is set.
void fillCatalogs(CatalogContent &content)
{
    content.catalogs[ContentType::live] = {
        .categories = {{"1", "News"}, {"2", "Adult"}},
        .items = {mediaItem(ContentType::live, "1", "BBC", "1"), mediaItem(ContentType::live, "2", "CNN", "1"),
                  mediaItem(ContentType::live, "3", "Night", "2")}};
    content.catalogs[ContentType::movie] = {.categories = {{"5", "Drama"}},
                                            .items = {mediaItem(ContentType::movie, "1", "Heat", "5")}};
    content.catalogs[ContentType::series] = {.categories = {{"9", "Crime"}},
                                             .items = {mediaItem(ContentType::series, "1", "The Wire", "9"),
                                                       mediaItem(ContentType::series, "2", "Dark", "9")}};
}
} // namespace

class TestFavoritesController : public QObject {
    Q_OBJECT

    BrowseFixture fixture;

    // Looks in the catalogue of the given type only, as ids repeat between types. qFatal ends the
    // run on an unknown id, so no return is needed after it.
    MediaItem item(ContentType type, const QString &id)
    {
        for (const MediaItem &candidate : fixture.content->catalogs[type].items) {
            if (candidate.id == id)
                return candidate;
        }
        qFatal("no item %s", qPrintable(id));
    }

private slots:
    void init()
    {
        fixture.start();
        fillCatalogs(*fixture.content);
    }
    void cleanupTestCase() { clearTestStorage(fixture.dir); }

    void channelsApartFromPosters()
    {
        // Favorited in another order than the catalogues': the lists follow the catalogues.
        fixture.setPin("1234");
        fixture.favorite(item(ContentType::series, "2"));
        fixture.favorite(item(ContentType::live, "3")); // in a locked category: hidden until the PIN is typed
        fixture.favorite(item(ContentType::movie, "1"));
        fixture.favorite(item(ContentType::live, "1"));
        FavoritesController controller;
        controller.load();
        QTRY_VERIFY(controller.loaded());
        // All six requests were under way before the first answer came.
        QCOMPARE(fixture.source().log.indexOf(QRegularExpression("done:.*")), 6);
        // Night is in neither list while locked, only in lockedCount().
        QCOMPARE(rowNames(*controller.channels()), QStringList({"BBC"}));
        // Dark was favorited before Heat, yet films come ahead of series.
        QCOMPARE(rowNames(*controller.posters()), QStringList({"Heat", "Dark"}));
        QCOMPARE(controller.lockedCount(), 1);

        // The lists are compared without waiting, so unlock() has to update them before it
        // returns.
        controller.unlock();
        QCOMPARE(rowNames(*controller.channels()), QStringList({"BBC", "Night"}));
        QCOMPARE(controller.lockedCount(), 0);
    }

    // Without a PIN nothing is locked; once one is chosen, the locked favorites leave the list.
    void lockFollowsThePin()
    {
        fixture.favorite(item(ContentType::live, "3"));
        FavoritesController controller;
        controller.load();
        QTRY_VERIFY(controller.loaded());
        QCOMPARE(rowNames(*controller.channels()), QStringList({"Night"}));
        fixture.setPin("1234");
        // Only the count is waited for; the list is compared right after, so both have to change
        // together.
        QTRY_COMPARE(controller.lockedCount(), 1);
        QCOMPARE(rowNames(*controller.channels()), QStringList());
    }

    void heartsChangedAnywhereShowAtOnce()
    {
        fixture.favorite(item(ContentType::series, "1"));
        FavoritesController controller;
        controller.load();
        QTRY_VERIFY(controller.loaded());
        QCOMPARE(controller.channels()->count(), 0);
        QCOMPARE(rowNames(*controller.posters()), QStringList({"The Wire"}));

        fixture.favorite(item(ContentType::live, "2"));
        QCOMPARE(rowNames(*controller.channels()), QStringList({"CNN"}));
        controller.toggleFavorite(controller.posters()->item(0));
        QTRY_COMPARE(controller.posters()->count(), 0);
        // CNN appeared from the catalogue already loaded: still one request for it.
        QCOMPARE(fixture.source().count("items:live"), 1);
    }

    void oneFailedCatalogueFailsTheScreen()
    {
        fixture.content->failure = "Server not reachable.";
        FavoritesController controller;
        controller.load();
        QTRY_VERIFY(controller.failed());
        QCOMPARE(controller.errorText(), l10n::errorMessage(PlaylistException("Server not reachable.")));
        // Nothing reloads while the screen is shown.
        fixture.favorite(item(ContentType::live, "1"));
        // A second load() after the failure must leave both the number of sources and the request
        // count at one.
        controller.load();
        QCOMPARE(fixture.sources.size(), 1);
        QCOMPARE(fixture.source().count("items:live"), 1);
    }
};

QTEST_GUILESS_MAIN(TestFavoritesController)
#include "tst_favorites_controller.moc"
