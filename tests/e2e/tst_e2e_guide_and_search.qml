import QtQuick
import QtTest
import Kavrin
import KavrinTest

// An Xtream Codes account: home, the TV guide grid across channels and time, the programme on
// air played, a past one replayed; then home's search typed straight from the hub, to a film.
JourneyCase {
    name: "GuideAndSearchJourney"
    journeyName: "guide_search"

    function test_guideGridThenSearchToAFilm() {
        startJourney()
        addXtreamAccount()

        // Down from the big tiles to the small ones, then along them to TV Guide.
        const smallTiles = ["favoritesTile", "tvGuideTile", "playlistsTile", "websiteTile"]
        pressUntil(Qt.Key_Down, function () { return smallTiles.indexOf(focusName()) >= 0 }, 3)
        moveTo(AppScope.rtl ? Qt.Key_Left : Qt.Key_Right, "tvGuideTile", 4)
        keyClick(Qt.Key_Return)
        waitForScreen("tvGuideScreen")
        waitUntilLoaded(byName("catalog", screen), ["row_0", "row_1"])
        const grid = byName("grid", screen)
        compare(focusName(), "row_0")
        compare(grid.focusRow, 0)
        // The channel's guide arrives after the rows; the focus lands on what is on air.
        tryVerify(function () { return grid.focusState === "now" }, loadLimit, "the programme on air has the focus")
        const onAir = grid.focusTitle
        shot("grid")

        // Down and Up keep the time; Right goes on to what comes next, Left back to now.
        keyClick(Qt.Key_Down)
        compare(grid.focusRow, 1)
        tryVerify(function () { return grid.focusState === "now" }, loadLimit, "the next channel at the same time")
        keyClick(Qt.Key_Up)
        compare(grid.focusRow, 0)
        compare(grid.focusTitle, onAir)
        keyClick(AppScope.rtl ? Qt.Key_Left : Qt.Key_Right)
        compare(grid.focusState, "future")
        keyClick(AppScope.rtl ? Qt.Key_Right : Qt.Key_Left)
        compare(grid.focusState, "now")

        // OK on air plays the channel live.
        keyClick(Qt.Key_Return)
        waitForScreen("playerScreen")
        let player = waitForPlayback("Harbor News")
        verify(player.isLive)
        backTo("tvGuideScreen")
        compare(grid.focusRow, 0)

        // Back in time to an ended programme the provider keeps: OK replays it.
        pressUntil(AppScope.rtl ? Qt.Key_Right : Qt.Key_Left,
                   function () { return grid.focusState === "past" && grid.focusReplay }, 6)
        const replayed = grid.focusTitle
        shot("grid_past")
        keyClick(Qt.Key_Return)
        waitForScreen("playerScreen")
        player = waitForPlayback("Harbor News · " + replayed)
        verify(!player.isLive, "a replay plays as a recording")
        backTo("tvGuideScreen")
        backTo("homeScreen")

        // A letter typed on home opens search with it; the rest goes on in the field.
        keyClick(Qt.Key_I)
        waitForScreen("searchScreen")
        compare(byName("searchField", screen).text, "i")
        type("ron harbo")
        const finder = byName("finder", screen)
        tryVerify(function () { return finder.loaded && finder.filmMatches > 0 }, loadLimit, "a film is found")
        shot("search")
        moveTo(Qt.Key_Down, "result_0", 3)
        verify(findChild(byName("filmResults", screen), "result_0") === focused(), "the first film has the focus")
        keyClick(Qt.Key_Return)
        waitForScreen("playerScreen")
        waitForPlayback("Iron Harbor (2021)")
        backTo("searchScreen")
    }
}
