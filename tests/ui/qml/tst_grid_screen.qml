import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest
import "browse_data.js" as Data

// The movies and series grids: columns, posters with rating and heart, a film played at once,
// a series opened in its details, hearts by long press.
UiTestCase {
    id: testCase
    name: "GridScreen"

    function init() {
        awaitTask(Harness.reset())
        testCase.width = 1280
        testCase.height = 800
    }

    function cleanup() {
        awaitTask(AppScope.setLanguage(""))
    }

    // Opens the movies (or series) grid from the home screen's tile.
    function openGrid(tile, script) {
        Harness.catalog.set(script || Data.catalogue())
        verify(awaitTask(Harness.addPlaylist(Data.playlistName(), "m3uLink", null)))
        startApp("homeScreen")
        activate(byName(tile || "moviesTile"))
        tryVerify(function () { return screen.objectName === (tile === "seriesTile" ? "seriesScreen" : "moviesScreen") && !stack.busy }, 3000)
        tryVerify(function () { return byName("catalog", screen).loaded }, 3000)
        return byName("posterGrid", screen)
    }

    function poster(grid, index) {
        return byName("poster_" + index, grid)
    }

    function test_columns_data() {
        return [{ tag: "800 wide", width: 800, columns: 5 }, { tag: "150 wide", width: 150, columns: 1 },
                { tag: "1280 wide", width: 1280, columns: 8 }]
    }
    function test_columns(data) {
        testCase.width = data.width
        const grid = openGrid()
        // The width available to the cards is the grid's less the room kept for a focus frame.
        compare(grid.columns, Math.max(1, Math.ceil(grid.innerWidth / 162)))
        compare(grid.columns, data.columns)
        const card = poster(grid, 0)
        fuzzyCompare(card.width / card.height, 0.58, 0.001)
        if (data.columns > 1 && data.columns <= grid.count) {
            // Measured without the focused card's growth.
            function left(c) { return c.parent.mapToItem(grid, c.x, 0).x }
            const next = poster(grid, 1)
            fuzzyCompare(left(next) - (left(card) + card.width), 12, 0.01)
            fuzzyCompare(left(card), grid.edge, 0.01)
            const last = poster(grid, data.columns - 1)
            fuzzyCompare(left(last) + last.width, grid.width - grid.edge, 0.01)
        }
    }

    // The focused card grows a little; its frame stays inside the grid, which clips.
    function frameInside(grid, card) {
        const frame = byName("tv-focus-frame", card)
        const topLeft = frame.mapToItem(grid, 0, 0)
        const bottomRight = frame.mapToItem(grid, frame.width, frame.height)
        return topLeft.x >= 0 && topLeft.y >= 0 && bottomRight.x <= grid.width && bottomRight.y <= grid.height
    }

    function test_focusByKeys_data() {
        return [{ tag: "English", language: "en" }, { tag: "Arabic", language: "ar" }]
    }
    function test_focusByKeys(data) {
        verify(awaitTask(AppScope.setLanguage(data.language)))
        const grid = openGrid()
        const first = poster(grid, 0)
        tryVerify(function () { return first.activeFocus }, 3000, "the first poster has the focus on opening")
        tryCompare(first, "scale", Theme.focusScale)
        verify(frameInside(grid, first), "the first card's frame is not cut")
        screenshot("movies_focus_" + data.language)
        // The last card of the first row too.
        const last = Math.min(grid.columns, grid.count) - 1
        pressUntil(data.language === "ar" ? Qt.Key_Left : Qt.Key_Right,
                   function () { return poster(grid, last).activeFocus })
        tryCompare(poster(grid, last), "scale", Theme.focusScale)
        verify(frameInside(grid, poster(grid, last)))

        // Up to the search field, then Down: the first category chip, then the first poster.
        pressUntil(Qt.Key_Up, function () { return byName("searchField", screen).activeFocus })
        keyClick(Qt.Key_Down)
        verify(byName("category___all__", screen).activeFocus, "the first category chip")
        keyClick(Qt.Key_Down)
        verify(poster(grid, 0).activeFocus, "then the first poster")

        // OK held toggles the heart and opens nothing; so does the Info key.
        keyPress(Qt.Key_Return)
        tryVerify(function () { return byName("favoriteMark", poster(grid, 0)).visible }, 3000)
        keyRelease(Qt.Key_Return)
        compare(screen.objectName, "moviesScreen")
        Harness.pressKey(poster(grid, 0), Qt.Key_Info)
        tryVerify(function () { return !byName("favoriteMark", poster(grid, 0)).visible })
        compare(screen.objectName, "moviesScreen")
        // A short OK still plays.
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "playerScreen" && !stack.busy }, 3000)
    }

    function test_posters_data() {
        return [{ tag: "English", language: "en" }, { tag: "Arabic", language: "ar" }]
    }
    function test_posters(data) {
        verify(awaitTask(AppScope.setLanguage(data.language)))
        const script = Data.catalogue()
        script.movie.items[0].image = Harness.imageUrl()
        const grid = openGrid("moviesTile", script)
        tryVerify(function () { return findChild(poster(grid, 0), "artworkImage").status === Image.Ready }, 3000)
        const badges = []
        for (let i = 0; i < grid.count; ++i) {
            const badge = byName("ratingBadge", poster(grid, i))
            badges.push(badge.visible ? poster(grid, i).ratingBadge : "")
        }
        compare(badges, ["7.5", "6.0", "", "8.0", "", "", "9.1"])
        verify(!byName("favoriteMark", poster(grid, 0)).visible)
        screenshot("movies_" + data.language)
    }

    function test_filmPlaysAtOnce() {
        const grid = openGrid()
        tryVerify(function () { return poster(grid, 0).activeFocus }, 3000)
        keyClick(Qt.Key_Right)
        verify(poster(grid, 1).activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "playerScreen" && !stack.busy }, 3000)
        compare(Harness.catalog.playlistTitles(screen.playlist), ["The Long Goodbye of a Very Long Film Title Indeed"])

        // The player records the film at its first frame; back on the grid it is the first one
        // watched recently.
        verify(awaitTask(Harness.catalog.markWatched("movie", "m4")))
        verify(awaitTask(Harness.catalog.markWatched("movie", "m2")))
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return screen.objectName === "moviesScreen" && !stack.busy }, 3000)
        const recent = byName("category___recent__", byName("categoryBar", screen))
        activate(recent)
        compare(poster(grid, 0).name, "The Long Goodbye of a Very Long Film Title Indeed")
        compare(poster(grid, 1).name, "Playtime")
        compare(grid.count, 2)
    }

    function test_seriesOpensDetails() {
        const grid = openGrid("seriesTile")
        screenshot("series_en")
        activate(poster(grid, 0))
        tryVerify(function () { return screen.objectName === "seriesDetailScreen" && !stack.busy }, 3000)
        compare(byName("series", screen).name, "Dark")
    }

    function test_longPressHeartsAndFavorites() {
        const grid = openGrid()
        const card = poster(grid, 2)
        longPress(card)
        tryVerify(function () { return byName("favoriteMark", poster(grid, 2)).visible })
        compare(screen.objectName, "moviesScreen")

        const bar = byName("categoryBar", screen)
        activate(byName("category___favorites__", bar))
        tryCompare(grid, "count", 1)
        const only = poster(grid, 0)
        compare(only.name, "Airplane!")
        longPress(only)
        tryCompare(grid, "count", 0)
        verify(byName("emptyText", screen).visible)
        compare(byName("emptyText", screen).text, "Nothing here yet")
    }

    function test_searchAndArabic() {
        verify(awaitTask(AppScope.setLanguage("ar")))
        const grid = openGrid("seriesTile")
        compare(byName("searchField", screen).placeholderText, qsTr("Search series"))
        const first = poster(grid, 0)
        verify(first.mapToItem(grid, 0, 0).x > grid.width / 2, "the first poster on the right")
        screenshot("series_ar")
        byName("searchField", screen).forceActiveFocus()
        keyClick("w"); keyClick("i")
        tryCompare(grid, "count", 1)
        compare(poster(grid, 0).name, "The Wire")
    }

    // Holds the mouse on `item` long enough for a long press; the item may be gone on release.
    function longPress(item) {
        const point = item.mapToItem(app, item.width / 2, item.height / 2)
        mousePress(app, point.x, point.y)
        wait(1000)
        mouseRelease(app, point.x, point.y)
    }
}
