import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest
import "browse_data.js" as Data

// Names, titles and descriptions from a provider are shown as they are written: an <img> among
// them stays text, and the image it names is never fetched.
UiTestCase {
    id: testCase
    name: "PlainText"

    readonly property string lure: '<img src="' + Harness.imageUrl("/lure.png") + '">'

    function init() {
        awaitTask(Harness.reset())
    }

    // Every name and text of the catalogue with the lure in front.
    function markedCatalogue() {
        const script = Data.catalogue()
        const mark = function (object, keys) {
            for (const key of keys) {
                if (object[key])
                    object[key] = lure + object[key]
            }
        }
        for (const kind of ["live", "movie", "series"]) {
            script[kind].categories.forEach(function (category) { mark(category, ["name"]) })
            script[kind].items.forEach(function (item) { mark(item, ["name", "plot"]) })
        }
        for (const id in script.seriesDetails) {
            mark(script.seriesDetails[id], ["plot", "genre"])
            script.seriesDetails[id].episodes.forEach(function (episode) { mark(episode, ["title"]) })
        }
        for (const id in script.guides)
            script.guides[id].forEach(function (programme) { mark(programme, ["title", "description"]) })
        return script
    }

    function openFromHome(tile, screenName) {
        stack.pop(null)
        tryVerify(function () { return screen.objectName === "homeScreen" && !stack.busy }, 3000)
        activate(byName(tile))
        tryVerify(function () { return screen.objectName === screenName && !stack.busy }, 3000)
        tryVerify(function () { return byName("catalog", screen).loaded }, 3000)
    }

    function test_markupInProviderTextStaysText() {
        Harness.catalog.set(markedCatalogue())
        verify(awaitTask(Harness.addPlaylist(lure + "Home", "m3uLink", null)))
        startApp("homeScreen")
        verifyPlainText()
        screenshot("plain_text_home")

        openFromHome("liveTile", "liveScreen")
        const channels = byName("channelList", screen)
        tryVerify(function () { return channels.count > 0 })
        compare(channels.itemAtIndex(0).name, lure + "BBC NEWS HD")
        verifyPlainText()
        screenshot("plain_text_live")

        activate(byName("guideButton", channels.itemAtIndex(0)))
        tryVerify(function () { return screen.objectName === "guideScreen" && !stack.busy }, 3000)
        tryVerify(function () { return byName("guide", screen).loaded }, 3000)
        verifyPlainText()
        screenshot("plain_text_guide")

        openFromHome("moviesTile", "moviesScreen")
        verifyPlainText()
        screenshot("plain_text_movies")

        openFromHome("seriesTile", "seriesScreen")
        activate(byName("poster_0", byName("posterGrid", screen)))
        tryVerify(function () { return screen.objectName === "seriesDetailScreen" && !stack.busy }, 3000)
        tryVerify(function () { return !byName("series", screen).loading }, 3000)
        compare(byName("seriesName", screen).text, AppScope.isolate(lure + "Dark"))
        verifyPlainText()
        screenshot("plain_text_series")

        // The same tag read as markup is fetched: once that request has arrived, any made
        // earlier by the screens would have arrived too.
        const control = createTemporaryQmlObject('import QtQuick; Text { textFormat: Text.RichText }', testCase)
        control.text = '<img src="' + Harness.imageUrl("/control.png") + '">'
        tryVerify(function () { return Harness.imageRequests("/control.png") > 0 }, 5000)
        compare(Harness.imageRequests("/lure.png"), 0)
    }
}
