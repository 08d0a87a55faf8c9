import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest

// The home screen: splash timing, tiles, account bar, clock, reload, and every way out of it by
// keys alone.
UiTestCase {
    id: testCase
    name: "Home"

    function init() {
        awaitTask(Harness.reset())
        testCase.width = 1280
        testCase.height = 800
    }

    function cleanup() {
        awaitTask(AppScope.setLanguage(""))
    }

    function test_noPlaylistLeadsToAddPlaylist() {
        const started = Date.now()
        createApp()
        compare(screen.objectName, "splashScreen")
        tryVerify(function () { return screen.objectName !== "splashScreen" }, 5000)
        verify(Date.now() - started >= 1200, "the splash screen shows at least 1200 ms")
        compare(stack.depth, 1)
        compare(screen.addAnother, false)
    }

    function test_expiredXtreamAccount() {
        verify(awaitTask(Harness.addPlaylist("Sports", "xtream",
                                             { status: "Expired", expiresAt: "2026-03-09T12:00:00" })))
        const started = Date.now()
        startApp("homeScreen")
        verify(Date.now() - started >= 1200)
        compare(stack.depth, 1, "the splash screen is gone from the history")
        compare(byName("statusDot").color, Theme.statusBad)
        compare(byName("playlistName").text, AppScope.isolate("Sports"))
        compare(byName("expiry").text, "Expires: 09/03/2026")
        tryVerify(function () { return byName("liveTile").activeFocus }, 2000, "LIVE TV takes the first focus")
        screenshot("home_en")
    }

    function test_accountBar_data() {
        return [
            { tag: "M3U: no account", kind: "m3uLink", account: null, good: true, expiry: "Expires: Unlimited" },
            { tag: "ACTIVE", kind: "xtream", account: { status: "ACTIVE" }, good: true, expiry: "Expires: Unlimited" },
            { tag: "no status", kind: "xtream", account: { expiresAt: "2030-12-31T10:00:00" }, good: true,
              expiry: "Expires: 31/12/2030" },
            { tag: "Banned", kind: "xtream", account: { status: "Banned" }, good: false, expiry: "Expires: Unlimited" }
        ]
    }
    function test_accountBar(data) {
        verify(awaitTask(Harness.addPlaylist("Mine", data.kind, data.account)))
        startApp("homeScreen")
        compare(byName("statusDot").color, data.good ? Theme.statusGood : Theme.statusBad)
        compare(byName("expiry").text, data.expiry)
    }

    function test_unreachableServerStillOpensHome() {
        verify(awaitTask(Harness.addPlaylist("Away", "xtream", { status: "Active" })))
        Harness.setLogin("Away", "fail")
        startApp("homeScreen")
        compare(byName("playlistName").text, AppScope.isolate("Away"))
        compare(byName("statusDot").color, Theme.statusGood)
        compare(byName("expiry").text, "Expires: Unlimited")
    }

    function test_playlistWhoseSourceCannotBeMade() {
        verify(awaitTask(Harness.addPlaylist("Local", "m3uFile", null)))
        Harness.setLogin("Local", "nosource")
        startApp("homeScreen")
        compare(byName("playlistName").text, AppScope.isolate("Local"))
    }

    function test_clock() {
        verify(awaitTask(Harness.addPlaylist("Sports", "m3uLink", null)))
        startApp("homeScreen")
        const text = byName("clock").text
        verify(/^\d\d:\d\d$/.test(text), text)
        const now = new Date()
        const expected = ("0" + now.getHours()).slice(-2) + ":" + ("0" + now.getMinutes()).slice(-2)
        const before = new Date(now.getTime() - 60000)
        const previous = ("0" + before.getHours()).slice(-2) + ":" + ("0" + before.getMinutes()).slice(-2)
        verify(text === expected || text === previous, text + " at " + expected)
    }

    function test_everyTileByKeys() {
        verify(awaitTask(Harness.addPlaylist("Sports", "xtream", { status: "Active" })))
        startApp("homeScreen")
        const home = screen
        tryVerify(function () { return byName("liveTile").activeFocus })

        // Each step: the key, the item that then has focus, and (for Enter) the screen it opens.
        const steps = [
            { key: Qt.Key_Return, opens: "liveScreen" },
            { key: Qt.Key_Right, focus: "moviesTile" },
            { key: Qt.Key_Return, opens: "moviesScreen", contentType: "movie" },
            { key: Qt.Key_Down, focus: "seriesTile" },
            { key: Qt.Key_Return, opens: "seriesScreen", contentType: "series" },
            { key: Qt.Key_Down, focus: "websiteTile" },
            { key: Qt.Key_Left, focus: "playlistsTile" },
            { key: Qt.Key_Return, opens: "settingsScreen" },
            { key: Qt.Key_Left, focus: "tvGuideTile" },
            { key: Qt.Key_Return, opens: "tvGuideScreen" },
            { key: Qt.Key_Left, focus: "favoritesTile" },
            { key: Qt.Key_Return, opens: "favoritesScreen" },
            { key: Qt.Key_Up, focus: "liveTile" },
            { key: Qt.Key_Up, focus: "searchButton" },
            { key: Qt.Key_Return, opens: "searchScreen" },
            { key: Qt.Key_Right, focus: "reloadButton" },
            { key: Qt.Key_Right, focus: "settingsButton" },
            { key: Qt.Key_Return, opens: "settingsScreen" }
        ]
        for (const step of steps) {
            const before = focused()
            keyClick(step.key)
            if (step.focus) {
                compare(focused().objectName, step.focus)
                continue
            }
            tryVerify(function () { return screen !== home && !stack.busy }, 3000, "opens " + step.opens)
            compare(screen.objectName, step.opens)
            if (step.contentType)
                compare(screen.contentType, step.contentType)
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return screen === home && !stack.busy }, 3000)
            tryVerify(function () { return focused() === before }, 2000, "focus comes back to " + before.objectName)
        }
        keyClick(Qt.Key_Escape)
        compare(screen, home, "Escape on the home screen stays there")
        tryVerify(function () { return byName("exitDialog").opened }, 2000, "and asks before leaving")
    }

    function test_reloadAndWebsite() {
        verify(awaitTask(Harness.addPlaylist("Sports", "m3uLink", null)))
        startApp("homeScreen")
        const made = Harness.sourcesMade
        byName("reloadButton").forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(Harness.sourcesMade, made + 1, "a fresh source drops every cached catalogue")
        compare(snackText(), "Playlist will reload")

        Harness.captureLinks(true)
        activate(byName("websiteTile"))
        compare(Harness.openedLinks.length, 1)
        Harness.captureLinks(false)
        activate(byName("websiteTile"))
        compare(snackText(), "Open " + Website.host + " in a web browser.")
    }

    function test_arrangementFollowsTheWindowShape() {
        verify(awaitTask(Harness.addPlaylist("Sports", "m3uLink", null)))
        startApp("homeScreen")
        const live = byName("liveTile")
        const movies = byName("moviesTile")
        const series = byName("seriesTile")
        // Landscape: LIVE TV left (5 parts of 9), MOVIES above SERIES on the right.
        verify(movies.x > live.x + live.width)
        compare(movies.x, series.x)
        verify(series.y > movies.y + movies.height)
        fuzzyCompare(live.width / (live.width + movies.width), 5 / 9, 0.001)

        testCase.width = 700
        testCase.height = 700 // square counts as portrait
        tryVerify(function () { return movies.y > live.y + live.height })
        compare(movies.y, series.y)
        verify(series.x > movies.x + movies.width)
        fuzzyCompare(live.height / (live.height + movies.height), 5 / 8, 0.001)
        screenshot("home_square")

        testCase.width = 600
        testCase.height = 960
        tryVerify(function () { return movies.y > live.y + live.height })
        screenshot("home_portrait")
    }

    function test_arabicMirrorsAndDropsLetterSpacing() {
        verify(awaitTask(Harness.addPlaylist("Sports", "xtream", { status: "Active", expiresAt: "2026-03-09T12:00:00" })))
        verify(awaitTask(AppScope.setLanguage("ar")))
        startApp("homeScreen")
        const live = byName("liveTile")
        const title = byName("tileTitle", live)
        verify(title.text !== "LIVE TV")
        compare(title.text, qsTr("LIVE TV"))
        compare(title.font.letterSpacing, 0)
        verify(byName("moviesTile").x < live.x, "LIVE TV sits at the leading (right) edge")
        verify(byName("clock").mapToItem(app, 0, 0).x < 400, "the clock moves to the left")
        const name = byName("playlistName")
        compare(name.effectiveHorizontalAlignment, Text.AlignRight, "a Latin playlist name stays beside the status dot")
        screenshot("home_ar")

        awaitTask(AppScope.setLanguage(""))
        tryCompare(title, "text", "LIVE TV")
        fuzzyCompare(title.font.letterSpacing, 1.2, 0.02)
        verify(byName("moviesTile").x > live.x)
    }

    SignalSpy {
        id: exitSpy
        target: AppScope
        signalName: "exitRequested"
    }

    function test_backAsksBeforeLeaving_data() {
        return [{ tag: "English", language: "" }, { tag: "Arabic", language: "ar" }]
    }
    function test_backAsksBeforeLeaving(data) {
        verify(awaitTask(Harness.addPlaylist("Sports", "xtream", null)))
        verify(awaitTask(AppScope.setLanguage(data.language)))
        exitSpy.clear()
        startApp("homeScreen")
        const live = byName("liveTile")
        tryVerify(function () { return live.activeFocus })
        const dialog = byName("exitDialog")

        // Back asks, with Cancel focused: OK by habit stays.
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return dialog.opened })
        compare(dialog.title, qsTr("Exit?"))
        tryVerify(function () { return focused() && focused().objectName === "cancelButton" })
        screenshot("home_exit_" + (data.language || "en"))
        keyClick(Qt.Key_Return)
        tryVerify(function () { return !dialog.visible })
        compare(exitSpy.count, 0)
        tryVerify(function () { return live.activeFocus }, 2000, "the focus comes back to the tile")
        compare(screen.objectName, "homeScreen")

        // Back inside the question closes it as well.
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return dialog.opened })
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return !dialog.visible })
        compare(exitSpy.count, 0)

        // Confirmed: the program is asked to end.
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return dialog.opened })
        tryVerify(function () { return focused() && focused().objectName === "cancelButton" })
        const cancel = byName("cancelButton", dialog.footer)
        const confirm = byName("confirmButton", dialog.footer)
        const towards = confirm.mapToItem(null, 0, 0).x > cancel.mapToItem(null, 0, 0).x ? Qt.Key_Right : Qt.Key_Left
        keyClick(towards)
        compare(focused(), confirm)
        keyClick(Qt.Key_Return)
        compare(exitSpy.count, 1)
    }
}
