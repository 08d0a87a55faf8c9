import QtQuick
import QtTest
import Kavrin
import KavrinTest
import "../ui/qml"

// A journey through the whole program, from a fresh, empty storage, against the demo provider
// program, driven by the keys of a TV remote: arrows, OK (Return), Back (Escape), the Guide and
// media keys, digits and text typed into fields. State is read only to wait for it and check
// it. Key screens are saved as e2e_<journey>_<step>.png.
UiTestCase {
    id: journey

    // The <journey> of the screenshots' names.
    property string journeyName

    // Limits for what goes over the network or through libmpv, generous for a loaded machine.
    readonly property int loadLimit: 60000
    readonly property int playLimit: 60000

    // Starts the program on its first screen once the demo provider serves its playlists and clips.
    function startJourney() {
        // Any complaint of the program's QML (a binding to a wrong type, a missing item) fails it.
        failOnWarning(/qrc:\/Kavrin\//)
        tryVerify(function () { return DemoProvider.listening || DemoProvider.problem !== "" }, 30000,
                  "the demo provider starts")
        // The first journey of a run waits while ffmpeg makes the clips.
        tryVerify(function () { return DemoProvider.clipsReady || DemoProvider.problem !== "" }, 240000,
                  "the demo clips are made")
        compare(DemoProvider.problem, "")
        compare(Harness.playlistNames(), [], "the journey starts from an empty storage")
        startApp("addPlaylistScreen")
        tryVerify(function () { return TvNavigation.hasFocusWithin(screen) }, 5000, "the form takes focus")
    }

    function shot(step) {
        screenshot("e2e_" + journeyName + "_" + step)
    }

    // A remote's key beyond what keyClick types: Guide, next and previous.
    function remoteKey(key) {
        Harness.pressKey(journey, key)
    }

    function focusName() {
        const item = focused()
        return item ? item.objectName : ""
    }

    // Presses `key` until the item named `name` has the focus.
    function moveTo(key, name, limit) {
        pressUntil(key, function () { return focusName() === name }, limit)
    }

    // Waits until `name` is the shown screen, its transition done and the focus inside it.
    function waitForScreen(name, limit) {
        tryVerify(function () { return screen && screen.objectName === name && !stack.busy }, limit || 10000,
                  "screen " + name + "; shown: " + (screen ? screen.objectName : "none"))
        tryVerify(function () { return TvNavigation.hasFocusWithin(screen) }, 5000,
                  "the focus is on " + name + "; it is on " + focusName())
        return screen
    }

    // Waits for the screen's controller to load, then for the items named in `shown` to be
    // built, so that the arrows find them.
    function waitUntilLoaded(controller, shown) {
        tryVerify(function () { return controller.loaded || controller.failed }, loadLimit, "loaded")
        verify(controller.loaded, controller.errorText)
        for (const name of shown || []) {
            tryVerify(function () {
                const item = findChild(screen, name)
                return item && item.visible && item.width > 0
            }, 5000, name + " is shown")
        }
    }

    // The form's first field waits for the server: the Xtream Codes account the demo prints.
    function addXtreamAccount() {
        compare(focusName(), "serverFieldInput")
        type(DemoProvider.server)
        keyClick(Qt.Key_Return)
        compare(focusName(), "usernameFieldInput")
        type(DemoProvider.username)
        keyClick(Qt.Key_Return)
        compare(focusName(), "passwordFieldInput")
        type(DemoProvider.password)
        keyClick(Qt.Key_Return) // connects
        waitForHome()
        verify(AppScope.isXtream)
    }

    // Up to the tabs, over to "M3U URL", down to the link field; the link, then OK twice (the
    // guide link is left empty) connects.
    function enterM3uLink(link) {
        moveTo(Qt.Key_Up, "xtreamTab", 4)
        keyClick(AppScope.rtl ? Qt.Key_Left : Qt.Key_Right)
        compare(focusName(), "m3uTab")
        keyClick(Qt.Key_Return)
        // The arrows follow the form once it is laid out anew.
        const linkField = byName("m3uLinkField", screen)
        tryVerify(function () { return linkField.visible && linkField.y > byName("nameField", screen).y }, 5000)
        moveTo(Qt.Key_Down, "m3uLinkFieldInput", 4)
        type(link)
        keyClick(Qt.Key_Return)
        compare(focusName(), "epgFieldInput")
        keyClick(Qt.Key_Return)
    }

    // The home screen that a connect leads to, with the focus on its LIVE TV tile.
    function waitForHome() {
        waitForScreen("homeScreen", loadLimit)
        tryVerify(function () { return focusName() === "liveTile" }, 5000, "the focus starts on LIVE TV")
    }

    // From the home screen's LIVE TV tile to a tile or button, and OK. From the top row (back
    // from the settings) the way to LIVE TV leads down to the tiles, then to the leading edge.
    function openFromHome(tile, expectedScreen) {
        compare(screen.objectName, "homeScreen")
        if (focusName() === "reloadButton" || focusName() === "settingsButton") {
            keyClick(Qt.Key_Down)
            moveTo(AppScope.rtl ? Qt.Key_Right : Qt.Key_Left, "liveTile", 3)
        }
        compare(focusName(), "liveTile")
        const moves = { liveTile: [], moviesTile: [Qt.Key_Right], seriesTile: [Qt.Key_Right, Qt.Key_Down],
                        settingsButton: [Qt.Key_Up] }[tile]
        for (const key of moves)
            keyClick(AppScope.rtl && key === Qt.Key_Right ? Qt.Key_Left : key)
        if (focusName() !== tile) // the top row holds reload and settings
            moveTo(AppScope.rtl ? Qt.Key_Left : Qt.Key_Right, tile, 4)
        keyClick(Qt.Key_Return)
        return waitForScreen(expectedScreen)
    }

    // A grid of posters opens with its first poster focused.
    function toFirstPoster() {
        tryVerify(function () { return focusName() === "poster_0" }, 5000, "the first poster has the focus; it is on " + focusName())
    }

    // On a catalogue opened with its first item focused: up to the search field, then Down lands
    // on the first category chip (narrow) or the first item (wide); wide, the category column
    // lies beside the search field.
    function toCategoryAll() {
        moveTo(Qt.Key_Up, "searchField", 3)
        keyClick(AppScope.rtl ? Qt.Key_Right : Qt.Key_Left)
        compare(focusName(), "category___all__")
    }

    // The player of the shown player screen, once its stream shows pictures.
    function waitForPlayback(title) {
        const player = byName("player", screen)
        tryVerify(function () { return player.started || player.failed }, playLimit, "playback starts: " + player.title)
        verify(!player.failed, "the stream failed: " + player.title)
        if (title !== undefined)
            compare(player.title, title)
        return player
    }

    // Back (Escape) until `name` is the shown screen again.
    function backTo(name) {
        keyClick(Qt.Key_Escape)
        return waitForScreen(name)
    }
}
