import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest
import "browse_data.js" as Data

// The favorites screen: channels as a zapping list of their own, films and series as posters,
// sections that come and go with the hearts, and no Retry.
UiTestCase {
    id: testCase
    name: "FavoritesScreen"

    function init() {
        awaitTask(Harness.reset())
        testCase.width = 1280
        testCase.height = 800
    }

    function cleanup() {
        awaitTask(AppScope.setLanguage(""))
    }

    // Hearts the listed items (["live:10", "series:s1" ...]) and opens the screen from home.
    function openFavorites(keys, script) {
        Harness.catalog.set(script || Data.catalogue())
        verify(awaitTask(Harness.addPlaylist(Data.playlistName(), "m3uLink", null)))
        startApp("homeScreen")
        for (const key of keys || [])
            verify(awaitTask(Harness.catalog.toggleFavorite(key.split(":")[0], key.split(":")[1])))
        activate(byName("favoritesTile"))
        tryVerify(function () { return screen.objectName === "favoritesScreen" && !stack.busy }, 3000)
        tryVerify(function () { return !byName("favorites", screen).loading }, 3000)
        return screen
    }

    // Like the catalogues, the favorites of a locked category wait for the PIN.
    function test_lockedFavoritesWaitForThePin() {
        verify(awaitTask(Harness.setParentalPin("1234")))
        openFavorites(["live:10", "live:31"]) // Velvet is in "Adult Night"
        const favorites = byName("favorites", screen)
        compare(favorites.channels.count, 1)
        compare(favorites.lockedCount, 1)
        const unlock = byName("unlockFavoritesButton", screen)
        verify(unlock.visible)
        screenshot("favorites_locked")

        click(unlock)
        tryVerify(function () { return findChild(app, "pinField") && findChild(app, "pinField").activeFocus }, 2000)
        type("1234")
        keyClick(Qt.Key_Return)
        tryCompare(favorites.channels, "count", 2)
        verify(!unlock.visible)
    }

    function test_onlySeries() {
        openFavorites(["series:s2"])
        verify(!byName("channelsHeading", screen).visible)
        verify(byName("postersHeading", screen).visible)
        compare(byName("posterGrid", screen).count, 1)
    }

    function test_sectionsFollowTheHearts() {
        openFavorites(["live:20", "movie:m1", "series:s1"])
        verify(byName("channelsHeading", screen).visible)
        compare(byName("postersHeading", screen).text, "Movies & Series")
        screenshot("favorites_en")
        const row = byName("favoriteChannel_0", screen)
        activate(byName("heartButton", row))
        tryVerify(function () { return !byName("channelsHeading", screen).visible })
        tryVerify(function () { return TvNavigation.hasFocusWithin(byName("favoritesPage", screen)) }, 2000,
                  "the focus stays on the page")
        const grid = byName("posterGrid", screen)
        compare(grid.count, 2)
        for (let i = 0; i < 2; ++i) {
            const poster = byName("poster_0", grid)
            longPress(poster)
            tryCompare(grid, "count", 1 - i)
        }
        tryVerify(function () { return byName("emptyText", screen).visible })
        compare(byName("emptyText", screen).text, "No favorites yet.\nTap the heart, or long-press any channel or poster.")
    }

    function test_channelsZapAmongThemselves() {
        openFavorites(["live:21", "live:10", "live:12", "movie:m1"])
        // Catalogue order, not the order they were hearted in.
        compare(byName("favoriteChannel_0", screen).name, "BBC NEWS HD")
        pressUntil(Qt.Key_Down, function () { return byName("favoriteChannel_1", screen).activeFocus })
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "playerScreen" && !stack.busy }, 3000)
        compare(Harness.catalog.playlistTitles(screen.playlist), ["BBC NEWS HD", "Weather", "Eurosport"])
        compare(Harness.catalog.playlistStart(screen.playlist), 1)

        // Back, and take the second channel's heart away by keys: the third takes the focus.
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return screen.objectName === "favoritesScreen" && !stack.busy }, 3000)
        activate(byName("heartButton", byName("favoriteChannel_1", screen)))
        tryCompare(byName("favorites", screen).channels, "count", 2)
        tryVerify(function () { return byName("favoriteChannel_1", screen).activeFocus })
        compare(byName("favoriteChannel_1", screen).name, "Eurosport")
    }

    function test_rowKeys() {
        openFavorites(["live:10", "live:12", "movie:m1"])
        const first = byName("favoriteChannel_0", screen)
        tryVerify(function () { return first.activeFocus }, 3000, "the first channel has the focus on opening")
        keyClick(Qt.Key_Right)
        verify(byName("heartButton", first).activeFocus, "Right enters the row's heart")
        keyClick(Qt.Key_Left)
        verify(first.activeFocus, "Left comes back to the row")
        // OK held takes the heart away without playing; the next row takes the focus.
        keyPress(Qt.Key_Return)
        tryCompare(byName("favorites", screen).channels, "count", 1, 3000)
        keyRelease(Qt.Key_Return)
        compare(screen.objectName, "favoritesScreen")
        tryVerify(function () { return byName("favoriteChannel_0", screen).activeFocus })
        compare(byName("favoriteChannel_0", screen).name, "Weather")
        // The Menu key does the same.
        Harness.pressKey(byName("favoriteChannel_0", screen), Qt.Key_Menu)
        tryVerify(function () { return !byName("channelsHeading", screen).visible })
        tryVerify(function () { return TvNavigation.hasFocusWithin(byName("favoritesPage", screen)) })
    }

    function test_failureWithoutRetry() {
        const script = Data.catalogue()
        script.failure = "Server not reachable."
        openFavorites([], script)
        verify(byName("errorText", screen).visible)
        compare(byName("errorText", screen).text, qsTr("Server not reachable."))
        verify(!findChild(screen, "retryButton"))
    }

    function test_arabic() {
        verify(awaitTask(AppScope.setLanguage("ar")))
        openFavorites(["live:20", "live:10", "movie:m1", "movie:m7", "series:s1"])
        screenshot("favorites_ar")
    }

    // Holds the mouse on `item` long enough for a long press; the item may be gone on release.
    function longPress(item) {
        const point = item.mapToItem(app, item.width / 2, item.height / 2)
        mousePress(app, point.x, point.y)
        wait(1000)
        mouseRelease(app, point.x, point.y)
    }
}
