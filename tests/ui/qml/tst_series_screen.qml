import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest
import "browse_data.js" as Data

// The series screen: header, season chips, episode tiles, playback of a season from an episode,
// the heart, a series without episodes and a failed load.
UiTestCase {
    id: testCase
    name: "SeriesScreen"

    function init() {
        awaitTask(Harness.reset())
        testCase.width = 1280
        testCase.height = 800
    }

    function cleanup() {
        awaitTask(AppScope.setLanguage(""))
    }

    // Opens the details of the series at `index` of the series grid.
    function openSeries(index, script) {
        Harness.catalog.set(script || Data.catalogue())
        verify(awaitTask(Harness.addPlaylist(Data.playlistName(), "m3uLink", null)))
        startApp("homeScreen")
        activate(byName("seriesTile"))
        tryVerify(function () { return screen.objectName === "seriesScreen" && !stack.busy }, 3000)
        tryVerify(function () { return byName("catalog", screen).loaded }, 3000)
        activate(byName("poster_" + index, byName("posterGrid", screen)))
        tryVerify(function () { return screen.objectName === "seriesDetailScreen" && !stack.busy }, 3000)
        tryVerify(function () { return !byName("series", screen).loading }, 3000)
        return screen
    }

    function episodeTitles() {
        const titles = []
        for (let i = 0; findChild(screen, "episode_" + i); ++i)
            titles.push(findChild(screen, "episode_" + i).title)
        return titles
    }

    function test_seasonsAndEpisodes() {
        openSeries(0)
        compare(byName("seriesName", screen).text, AppScope.isolate("Dark"))
        compare(byName("genre", screen).text, "Drama, Mystery")
        compare(byName("plot", screen).text, "A missing child sets four families on a hunt through time.")
        compare(episodeTitles(), ["Chapter 1 of season 1", "Chapter 2 of season 1", "Chapter 3 of season 1"])
        screenshot("series_detail_en")

        // The first episode has the focus on opening; up to the chips, right to season 3, Enter.
        tryVerify(function () { return byName("episode_0", screen).activeFocus }, 3000)
        pressUntil(Qt.Key_Up, function () { return TvNavigation.hasFocusWithin(byName("seasonChips", screen)) })
        pressUntil(Qt.Key_Left, function () { return byName("season_1", screen).activeFocus })
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        verify(byName("season_3", screen).activeFocus)
        keyClick(Qt.Key_Return)
        tryCompare(byName("series", screen), "currentSeason", 3)
        compare(episodeTitles().length, 8)

        // The third episode plays with the whole season queued.
        pressUntil(Qt.Key_Down, function () { return byName("episode_2", screen).activeFocus })
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "playerScreen" && !stack.busy }, 3000)
        const titles = Harness.catalog.playlistTitles(screen.playlist)
        compare(titles.length, 8)
        compare(titles[0], "Dark · S3 E1")
        compare(Harness.catalog.playlistStart(screen.playlist), 2)

        // Back on the details, the season chosen is still shown; a new visit starts on season 1.
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return screen.objectName === "seriesDetailScreen" && !stack.busy }, 3000)
        compare(byName("series", screen).currentSeason, 3)
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return screen.objectName === "seriesScreen" && !stack.busy }, 3000)
        activate(byName("poster_0", byName("posterGrid", screen)))
        tryVerify(function () { return screen.objectName === "seriesDetailScreen" && !stack.busy }, 3000)
        tryCompare(byName("series", screen), "currentSeason", 1)
    }

    function test_heart() {
        openSeries(0)
        const heart = byName("heartButton", screen)
        activate(heart)
        tryCompare(byName("series", screen), "favorite", true)
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return screen.objectName === "seriesScreen" && !stack.busy }, 3000)
        tryVerify(function () { return byName("favoriteMark", byName("poster_0", byName("posterGrid", screen))).visible })
    }

    function test_withoutEpisodes() {
        openSeries(1)
        verify(byName("noEpisodes", screen).visible)
        verify(!byName("seasonChips", screen).visible)
        // No plot in the details nor in the catalogue: no plot line.
        verify(!byName("plot", screen).visible)
    }

    function test_failureAndRetry() {
        const script = Data.catalogue()
        delete script.seriesDetails.s1
        openSeries(0, script)
        verify(byName("series", screen).failed)
        compare(byName("series", screen).errorText, qsTr("Could not load this series."))
        const made = Harness.sourcesMade
        const retry = byName("retryButton", screen)
        Harness.catalog.set(Data.catalogue())
        activate(retry)
        tryVerify(function () { return byName("series", screen).loaded }, 3000)
        compare(Harness.sourcesMade, made, "the same source is asked again")
        compare(episodeTitles().length, 3)
    }

    function test_arabic() {
        verify(awaitTask(AppScope.setLanguage("ar")))
        openSeries(0)
        const name = byName("seriesName", screen)
        verify(name.mapToItem(screen, 0, 0).x < screen.width / 2 + 200)
        screenshot("series_detail_ar")
    }
}
