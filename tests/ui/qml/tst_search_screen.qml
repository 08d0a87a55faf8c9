import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest
import "browse_data.js" as Data

// Search everywhere, by keys: started by typing on the home screen or with its button, the
// answers in groups, accents ignored, and a result chosen as on its own screen.
UiTestCase {
    id: testCase
    name: "SearchScreen"

    function init() {
        awaitTask(Harness.reset())
        testCase.width = 1280
        testCase.height = 800
    }

    function cleanup() {
        awaitTask(AppScope.setLanguage(""))
    }

    function startHome(language) {
        Harness.catalog.set(Data.catalogue())
        verify(awaitTask(Harness.addPlaylist(Data.playlistName(), "m3uLink", null)))
        if (language)
            awaitTask(AppScope.setLanguage(language))
        startApp("homeScreen")
        tryVerify(function () { return byName("liveTile").activeFocus })
    }

    function finder() {
        return byName("finder", screen)
    }

    function test_typingOnHomeSearchesEverything() {
        startHome()
        keyClick("s")
        tryVerify(function () { return screen.objectName === "searchScreen" && !stack.busy }, 30000)
        const field = byName("searchField", screen)
        verify(field.activeFocus)
        compare(field.text, "s")
        tryVerify(function () { return finder().loaded }, 30000)
        // Names that start with the text first.
        compare(byName("result_0", byName("channelResults", screen)).name, "Sky Sports")
        verify(finder().filmMatches > 0)
        screenshot("search_results")

        type("amourai") // "Le Samouraï", accent and case aside
        tryCompare(finder(), "filmMatches", 1)
        compare(finder().channelMatches, 0)
        verify(!byName("channelResults", screen).visible)

        // Down to the film, OK plays it.
        keyClick(Qt.Key_Down)
        verify(byName("result_0", byName("filmResults", screen)).activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "playerScreen" && !stack.busy }, 30000)
        compare(Harness.catalog.playlistTitles(screen.playlist), ["Le Samouraï"])
    }

    // A quick typist goes on while the screen opens: no letter is lost.
    function test_lettersTypedWhileSearchOpensReachTheField() {
        startHome()
        keyClick("s")
        verify(stack.busy, "the search screen is still coming in")
        type("amo")
        tryVerify(function () { return screen.objectName === "searchScreen" && !stack.busy }, 30000)
        compare(byName("searchField", screen).text, "samo")
        verify(byName("searchField", screen).activeFocus)
        compare(stack.depth, 2, "one search screen")
    }

    function test_channelsZapThroughWhatWasFoundAndSeriesOpen() {
        startHome()
        activate(byName("searchButton"))
        tryVerify(function () { return screen.objectName === "searchScreen" && !stack.busy }, 30000)
        tryVerify(function () { return finder().loaded }, 30000)
        type("NEWS")
        tryCompare(finder(), "channelMatches", 3)
        keyClick(Qt.Key_Down)
        const chosen = focused().objectName
        verify(chosen.indexOf("result_") === 0, chosen)
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "playerScreen" && !stack.busy }, 30000)
        compare(Harness.catalog.playlistTitles(screen.playlist), ["news 24", "BBC NEWS HD", "Late news"])
        compare(Harness.catalog.playlistStart(screen.playlist), Number(chosen.split("_")[1]))
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return screen.objectName === "searchScreen" && !stack.busy }, 30000)

        const field = byName("searchField", screen)
        field.forceActiveFocus()
        field.selectAll()
        type("wire")
        tryCompare(finder(), "seriesMatches", 1)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "seriesDetailScreen" && !stack.busy }, 30000)
    }

    function test_arabicAndNothingFound() {
        startHome("ar")
        activate(byName("searchButton"))
        tryVerify(function () { return screen.objectName === "searchScreen" && !stack.busy }, 30000)
        tryVerify(function () { return finder().loaded }, 30000)
        type("e")
        tryVerify(function () { return finder().filmMatches > 0 })
        screenshot("search_results_ar")
        type("zzz")
        tryVerify(function () { return byName("emptyText", screen).visible })
    }
}
