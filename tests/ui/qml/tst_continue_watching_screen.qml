import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest
import "browse_data.js" as Data

// Home's Continue watching row by keys alone: hidden while empty, newest first with progress,
// removed by the Menu key, a film or an episode resumed with OK, the next episode of a series
// watched to the end of one; in English and Arabic.
UiTestCase {
    id: testCase
    name: "ContinueWatchingScreen"

    function init() {
        awaitTask(Harness.reset())
        testCase.width = 1280
        testCase.height = 800
    }

    function cleanup() {
        awaitTask(AppScope.setLanguage(""))
    }

    // Home with positions stored for `films` ([id, position, duration], oldest first), then for
    // `episodes` ([series id, episode id, position, duration]).
    function startHome(films, episodes) {
        Harness.catalog.set(Data.catalogue())
        verify(awaitTask(Harness.addPlaylist(Data.playlistName(), "m3uLink", null)))
        for (const film of films)
            verify(awaitTask(Harness.catalog.saveFilmPosition(film[0], film[1], film[2])))
        for (const episode of episodes || [])
            verify(awaitTask(Harness.catalog.saveEpisodePosition(episode[0], episode[1], episode[2], episode[3])))
        startApp("homeScreen")
        tryVerify(function () { return byName("continueWatching").loaded }, 3000)
        tryVerify(function () { return byName("liveTile").activeFocus }, 2000)
    }

    // Down from the tiles enters the row; the leading arrow then goes to its first entry.
    function enterRow() {
        keyClick(Qt.Key_Down)
        verify(focused().objectName.startsWith("continue_"), "Down reaches the row, not " + focused().objectName)
        const leading = AppScope.rtl ? Qt.Key_Right : Qt.Key_Left
        pressUntil(leading, function () { return entry(0).activeFocus }, 5)
    }

    function entry(index) {
        return byName("continue_" + index)
    }

    function test_hiddenWhileEmpty() {
        startHome([])
        verify(!byName("continueRow").visible)
        keyClick(Qt.Key_Down)
        compare(focused().objectName, "tvGuideTile", "Down goes past the hidden row")
    }

    function test_rowByKeys_data() {
        return [{ tag: "en", language: "", title: "Continue watching" },
                { tag: "ar", language: "ar", title: "متابعة المشاهدة" }]
    }
    function test_rowByKeys(data) {
        verify(awaitTask(AppScope.setLanguage(data.language)))
        startHome([["m1", 100, 600], ["m7", 40, 6000], ["m4", 300, 600]])
        verify(byName("continueRow").visible)
        compare(byName("continueTitle").text, data.title)
        enterRow()
        compare([entry(0).name, entry(1).name, entry(2).name], ["Playtime", "Le Samouraï", "Heat"])
        const bar = byName("progressBar", entry(0))
        compare(bar.width / byName("progressTrack", entry(0)).width, 0.5)
        verifyPlainText()
        screenshot("continue_watching_" + data.tag)

        // Forward is Right in English and Left in Arabic.
        keyClick(data.language === "ar" ? Qt.Key_Left : Qt.Key_Right)
        verify(entry(1).activeFocus)
        keyClick(Qt.Key_Menu)
        tryVerify(function () { return entry(1) && entry(1).name === "Heat" }, 2000)
        compare(byName("continueList").count, 2)
        verify(entry(1).activeFocus, "the focus stays in its place")
        if (data.language === "")
            waitForSnack("Removed from Continue watching")
    }

    // Portrait: the row under the tiles, reached by Down from the lowest tile.
    function test_portrait() {
        testCase.width = 540
        testCase.height = 960
        startHome([["m1", 100, 600], ["m4", 300, 600]])
        verify(byName("continueRow").visible)
        pressUntil(Qt.Key_Down, function () { return focused().objectName.startsWith("continue_") }, 3)
        screenshot("continue_watching_portrait")
    }

    function test_okResumesTheFilm() {
        startHome([["m4", 300, 600], ["m2", 100, 600]])
        enterRow()
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "playerScreen" && !stack.busy }, 3000)
        compare(Harness.catalog.playlistTitles(screen.playlist), ["The Long Goodbye of a Very Long Film Title Indeed"])

        // Another film watched meanwhile: back on home it leads the row.
        verify(awaitTask(Harness.catalog.saveFilmPosition("m1", 200, 600)))
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return screen.objectName === "homeScreen" && !stack.busy }, 3000)
        tryVerify(function () { return entry(0) && entry(0).name === "Heat" }, 2000)
        compare(byName("continueList").count, 3)
    }

    // An episode under its series' poster with its season and number; after one watched to its
    // end, the next one. OK plays the episode's season from that episode.
    function test_episodes_data() {
        return [{ tag: "en", language: "", next: "Next: S3 E1", episode: "S1 E2" },
                { tag: "ar", language: "ar", next: "التالية: م3 ح1", episode: "م1 ح2" }]
    }
    function test_episodes(data) {
        verify(awaitTask(AppScope.setLanguage(data.language)))
        startHome([["m1", 100, 600]], [["s1", "e1x2", 300, 600], ["s1", "e2x3", 595, 600]])
        tryVerify(function () { return byName("continueList").count === 3 }, 3000)
        enterRow()
        compare([entry(0).name, entry(1).name, entry(2).name], ["Dark", "Dark", "Heat"])
        compare(byName("episodeLabel", entry(0)).text, data.next)
        compare(byName("episodeLabel", entry(1)).text, data.episode)
        verify(!byName("progressTrack", entry(0)).visible, "the next one starts from the beginning")
        compare(byName("progressBar", entry(1)).width / byName("progressTrack", entry(1)).width, 0.5)
        verify(!byName("episodeLabel", entry(2)).visible)
        verifyPlainText()
        screenshot("continue_watching_episodes_" + data.tag)
        if (data.language !== "")
            return

        keyClick(Qt.Key_Right)
        verify(entry(1).activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "playerScreen" && !stack.busy }, 3000)
        compare(Harness.catalog.playlistTitles(screen.playlist), ["Dark · S1 E1", "Dark · S1 E2", "Dark · S1 E3"])
        compare(Harness.catalog.playlistStart(screen.playlist), 1)
    }

    function test_removingTheLastEntryHidesTheRow() {
        startHome([["m1", 100, 600]])
        enterRow()
        keyClick(Qt.Key_Menu)
        tryVerify(function () { return !byName("continueRow").visible }, 2000)
        verify(byName("liveTile").activeFocus, "the focus goes back to the tiles")
    }
}
