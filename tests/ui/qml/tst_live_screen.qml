import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest
import "browse_data.js" as Data

// The Live TV screen driven by keys: its two layouts, the channel rows, search, categories with
// the PIN, hearts, and the player opened with exactly the list on screen.
UiTestCase {
    id: testCase
    name: "LiveScreen"

    function init() {
        awaitTask(Harness.reset())
        testCase.width = 1280
        testCase.height = 800
    }

    function cleanup() {
        awaitTask(AppScope.setLanguage(""))
    }

    // Opens Live TV from the home screen with the keyboard and waits for its channels.
    function openLive(script, channelCount) {
        Harness.catalog.set(script || Data.catalogue())
        if (channelCount)
            Harness.catalog.setManyChannels(channelCount)
        verify(awaitTask(Harness.addPlaylist(Data.playlistName(), "m3uLink", null)))
        startApp("homeScreen")
        tryVerify(function () { return byName("liveTile").activeFocus })
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "liveScreen" && !stack.busy }, 3000)
        tryVerify(function () { return !catalog().loading }, 3000)
        return screen
    }

    function catalog() {
        return byName("catalog", screen)
    }

    function channelList() {
        return byName("channelList", screen)
    }

    function shownNames() {
        channelList().forceLayout()
        const names = []
        for (let i = 0; i < channelList().count; ++i)
            names.push(channelList().itemAtIndex(i).name)
        return names
    }

    // Holds the mouse on `item` long enough for a long press; the item may be gone on release.
    function longPress(item) {
        const point = item.mapToItem(app, 20, item.height / 2)
        mousePress(app, point.x, point.y)
        wait(1000)
        mouseRelease(app, point.x, point.y)
    }

    function focusedIs(item) {
        return function () { return item.activeFocus }
    }

    function test_layoutSplitsAt700_data() {
        return [{ tag: "700 is narrow", width: 700, wide: false }, { tag: "701 is wide", width: 701, wide: true }]
    }
    function test_layoutSplitsAt700(data) {
        testCase.width = data.width
        openLive()
        const bar = byName("categoryBar", screen)
        const search = byName("searchField", screen)
        compare(bar.vertical, data.wide)
        if (data.wide) {
            verify(bar.mapToItem(screen, 0, 0).x + bar.width < channelList().mapToItem(screen, 0, 0).x)
            verify(bar.height > 400, "a column the height of the screen")
        } else {
            compare(bar.height, 44)
            verify(bar.mapToItem(screen, 0, 0).y > search.mapToItem(screen, 0, 0).y)
            compare(channelList().mapToItem(screen, 0, 0).y, bar.mapToItem(screen, 0, 0).y + 44 + 8)
        }
        screenshot(data.wide ? "live_701" : "live_700")
    }

    function test_rows() {
        const script = Data.catalogue()
        script.live.items[0].image = Harness.imageUrl()
        openLive(script)
        const first = channelList().itemAtIndex(0)
        compare(byName("position", first).text, "1")
        compare(byName("channelName", first).text, AppScope.isolate("BBC NEWS HD"))
        verify(byName("replayMark", first).visible, "7 days of archive")
        verify(!byName("replayMark", channelList().itemAtIndex(1)).visible, "no archive")
        // The now/next line fills in once the source has answered; a channel without guide stays empty.
        tryCompare(byName("nowTitle", first), "text", "World news")
        verify(byName("nextLine", first).visible)
        verify(!byName("nowTitle", channelList().itemAtIndex(2)).visible)
        compare(Harness.catalog.requests("items:live"), 1)
        screenshot("live_en")
    }

    function test_searchThenPlayTheShownList() {
        openLive()
        // The first channel has the focus; the search field is just above it.
        tryVerify(focusedIs(channelList().itemAtIndex(0)), 3000, "the first channel has the focus on opening")
        keyClick(Qt.Key_Up)
        verify(byName("searchField", screen).activeFocus)
        keyClick("N"); keyClick("e"); keyClick("w"); keyClick("s")
        tryCompare(channelList(), "count", 3)
        compare(shownNames(), ["BBC NEWS HD", "news 24", "Late news"])
        compare(byName("position", channelList().itemAtIndex(2)).text, "3")

        pressUntil(Qt.Key_Down, focusedIs(channelList().itemAtIndex(0)))
        keyClick(Qt.Key_Down)
        verify(channelList().itemAtIndex(1).activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "playerScreen" && !stack.busy }, 3000)
        compare(Harness.catalog.playlistTitles(screen.playlist), ["BBC NEWS HD", "news 24", "Late news"])
        compare(Harness.catalog.playlistStart(screen.playlist), 1)
        verify(screen.guideScreen !== null && screen.nowNextLine !== null, "the guide and the line plug into the player")
        // The player's overlay shows the channel's now/next line in its detailed form.
        tryVerify(function () {
            const title = findChild(screen, "nowTitle")
            return title && title.text === "Headlines"
        }, 3000)
        screenshot("live_player_overlay")

        keyClick(Qt.Key_Escape)
        tryVerify(function () { return screen.objectName === "liveScreen" && !stack.busy }, 3000)
        compare(byName("searchField", screen).text, "News", "the search stays")
        compare(Harness.catalog.requests("items:live"), 1, "coming back does not reload")
    }

    // Every action of a row by keys: into its Guide and heart buttons and back, OK held and the
    // Menu key for the favorite.
    function test_rowKeys_data() {
        return [{ tag: "English", language: "en" }, { tag: "Arabic", language: "ar" }]
    }
    function test_rowKeys(data) {
        verify(awaitTask(AppScope.setLanguage(data.language)))
        openLive()
        const first = channelList().itemAtIndex(0)
        tryVerify(focusedIs(first), 3000, "the first channel has the focus on opening")
        const towards = data.language === "ar" ? Qt.Key_Left : Qt.Key_Right
        const away = data.language === "ar" ? Qt.Key_Right : Qt.Key_Left
        keyClick(towards)
        verify(byName("guideButton", first).activeFocus)
        keyClick(towards)
        verify(byName("heartButton", first).activeFocus)
        keyClick(Qt.Key_Return)
        tryCompare(first, "favorite", true)
        screenshot("live_row_heart_" + data.language)
        keyClick(away)
        verify(byName("guideButton", first).activeFocus)
        keyClick(away)
        verify(first.activeFocus, "back on the row")

        // OK held: the heart goes, and nothing plays.
        keyPress(Qt.Key_Return)
        tryCompare(first, "favorite", false, 3000)
        keyRelease(Qt.Key_Return)
        compare(screen.objectName, "liveScreen")
        verify(first.activeFocus)
        // The Menu key of a remote: the heart comes back.
        Harness.pressKey(first, Qt.Key_Menu)
        tryCompare(first, "favorite", true)
        compare(screen.objectName, "liveScreen")
        // The Guide button by keys.
        keyClick(towards)
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "guideScreen" && !stack.busy }, 3000)
    }

    function test_narrowSearchDownToChipsThenChannels() {
        testCase.width = 600
        openLive()
        tryVerify(focusedIs(channelList().itemAtIndex(0)), 3000)
        pressUntil(Qt.Key_Up, focusedIs(byName("searchField", screen)))
        keyClick(Qt.Key_Down)
        verify(byName("category___all__", screen).activeFocus, "the first category chip")
        keyClick(Qt.Key_Down)
        verify(channelList().itemAtIndex(0).activeFocus, "then the first channel")
    }

    function test_categoriesAndHearts() {
        openLive()
        const bar = byName("categoryBar", screen)
        // Favorites is empty at first.
        activate(byName("category___favorites__", bar))
        compare(catalog().selectedCategoryId, "__favorites__")
        compare(channelList().count, 0)
        verify(byName("emptyText", screen).visible)
        compare(byName("emptyText", screen).text, "No channels here")

        activate(byName("category_2", bar))
        compare(shownNames(), ["Sky Sports", "Eurosport"])
        // The heart button, then a long press on the other row.
        const sky = channelList().itemAtIndex(0)
        mouseClick(byName("heartButton", sky))
        tryCompare(sky, "favorite", true)
        const euro = channelList().itemAtIndex(1)
        longPress(euro)
        tryCompare(euro, "favorite", true)
        compare(screen.objectName, "liveScreen", "a long press does not play")

        activate(byName("category___favorites__", bar))
        compare(shownNames(), ["Sky Sports", "Eurosport"])
        // Focus on the first favorite, and take its heart away with a long press: the row goes,
        // and the focus stays in the list.
        channelList().itemAtIndex(0).forceActiveFocus(Qt.TabFocusReason)
        longPress(channelList().itemAtIndex(0))
        tryCompare(channelList(), "count", 1)
        compare(shownNames(), ["Eurosport"])
        verify(TvNavigation.hasFocusWithin(channelList()), "the focus stays in the list")
    }

    function test_lockedCategoryAsksForThePin() {
        verify(awaitTask(Harness.setParentalPin("1234")))
        openLive()
        compare(channelList().count, 5, "the adult category's channels are hidden")
        const bar = byName("categoryBar", screen)
        const locked = byName("category_3", bar)
        verify(locked.locked)

        activate(locked)
        tryVerify(function () { return findChild(app, "pinField") && findChild(app, "pinField").activeFocus }, 2000)
        keyClick("9"); keyClick("9"); keyClick("9"); keyClick("9")
        keyClick(Qt.Key_Return)
        tryCompare(testCase, "snackTextNow", "Wrong PIN")
        compare(catalog().selectedCategoryId, "__all__")

        activate(locked)
        tryVerify(function () { return findChild(app, "pinField") && findChild(app, "pinField").activeFocus }, 2000)
        keyClick(Qt.Key_Escape)
        compare(catalog().selectedCategoryId, "__all__", "cancelled: nothing changes")

        activate(locked)
        tryVerify(function () { return findChild(app, "pinField") && findChild(app, "pinField").activeFocus }, 2000)
        keyClick("1"); keyClick("2"); keyClick("3"); keyClick("4")
        keyClick(Qt.Key_Return)
        tryCompare(catalog(), "selectedCategoryId", "3")
        compare(shownNames(), ["Late news", "Velvet"])
        verify(byName("category_3", bar).locked, "the padlock stays")
        activate(byName("category___all__", bar))
        compare(channelList().count, 7)
        screenshot("live_unlocked")
    }
    readonly property string snackTextNow: app ? snackText() : ""

    function test_failureAndRetry() {
        const script = Data.catalogue()
        script.failure = "Server not reachable."
        openLive(script)
        verify(catalog().failed)
        const retry = byName("retryButton", screen)
        verify(retry.visible)
        const made = Harness.sourcesMade
        Harness.catalog.set(Data.catalogue())
        activate(retry)
        compare(Harness.sourcesMade, made + 1, "Retry makes a fresh source")
        tryVerify(function () { return catalog().loaded }, 3000)
        compare(channelList().count, 7)
    }

    function test_guideButton() {
        openLive()
        const row = channelList().itemAtIndex(0)
        activate(byName("guideButton", row))
        tryVerify(function () { return screen.objectName === "guideScreen" && !stack.busy }, 3000)
        compare(screen.fromPlayer, false)
        compare(byName("guide", screen).channelName, "BBC NEWS HD")
    }

    function test_longListBuildsOnlyWhatShows() {
        openLive(null, 100000)
        const list = channelList()
        compare(list.count, 100000)
        verify(list.contentItem.children.length < 40, list.contentItem.children.length + " rows made")
        byName("searchField", screen).forceActiveFocus()
        for (const key of "l 99999")
            keyClick(key)
        tryCompare(list, "count", 1)
        compare(shownNames(), ["Channel 99999"])
        for (let i = 0; i < 7; ++i)
            keyClick(Qt.Key_Backspace)
        tryCompare(list, "count", 100000)
        // Down through the list by keys: it scrolls, and still makes only what shows.
        list.forceLayout()
        list.itemAtIndex(0).forceActiveFocus(Qt.TabFocusReason)
        verify(list.itemAtIndex(0).activeFocus)
        for (let i = 0; i < 30; ++i)
            keyClick(Qt.Key_Down)
        compare(focused().objectName, "channel_30")
        verify(list.contentY > 0)
        verify(list.contentItem.children.length < 40)
    }

    // Which end of `label` the "+" of its text is drawn at: of the glyphs (runs of inked columns),
    // the "+" is the one that stays clear of the baseline.
    function plusEnd(label) {
        // grabImage() cuts the window at the item's place in its parent: grab the whole app, at 0, 0.
        const image = grabImage(app)
        const corner = label.mapToItem(app, 0, 0)
        const shades = []
        for (let x = 0; x < label.width; ++x) {
            shades.push([])
            for (let y = 0; y < label.height; ++y) {
                const at = [Math.round(corner.x) + x, Math.round(corner.y) + y]
                shades[x].push(image.red(at[0], at[1]) + image.green(at[0], at[1]) + image.blue(at[0], at[1]))
            }
        }
        const background = shades[0][0]
        const inkOf = function (shade) { return Math.abs(shade - background) }
        const strongest = Math.max.apply(null, shades.map(function (column) { return Math.max.apply(null, column.map(inkOf)) }))
        // The lowest inked row of each glyph.
        const glyphs = []
        let inGlyph = false
        for (const column of shades) {
            let lowest = -1
            column.forEach(function (shade, y) { if (inkOf(shade) > strongest / 2) lowest = y })
            if (lowest >= 0 && !inGlyph)
                glyphs.push(lowest)
            else if (lowest >= 0)
                glyphs[glyphs.length - 1] = Math.max(glyphs[glyphs.length - 1], lowest)
            inGlyph = lowest >= 0
        }
        verify(glyphs.length > 2, "glyphs drawn: " + glyphs.length)
        const baseline = Math.max.apply(null, glyphs)
        const clear = glyphs.map(function (lowest) { return lowest < baseline - 1 })
        return clear.indexOf(true) !== clear.lastIndexOf(true) ? "several"
            : clear[0] ? "left" : clear[clear.length - 1] ? "right" : "none"
    }

    Component {
        id: rightToLeftName
        Rectangle {
            readonly property Item label: label
            x: 400
            y: 700
            width: 208
            height: 30
            color: Theme.surface
            PlainLabel {
                id: label
                anchors.fill: parent
                text: "\u200fAdults 18+"
                font.pixelSize: 14
            }
        }
    }

    function test_arabic() {
        verify(awaitTask(AppScope.setLanguage("ar")))
        // A provider's name keeps its own direction among Arabic text: "Adults 18+", not "+Adults 18".
        const script = Data.catalogue()
        script.live.categories[2].name = "Adults 18+"
        openLive(script)
        const bar = byName("categoryBar", screen)
        compare(findChild(byName("category_3", bar), "categoryName").text, "\u200eAdults 18+\u200e")
        verify(bar.mapToItem(screen, 0, 0).x > channelList().mapToItem(screen, 0, 0).x, "categories on the right")
        tryVerify(function () { return byName("nowTitle", channelList().itemAtIndex(0)).text !== "" })
        screenshot("live_ar")
        // What is drawn, not only the text: the "+" at the name's end in the column and the chips.
        compare(plusEnd(findChild(byName("category_3", bar), "categoryName")), "right")
        // A name laid out right to left draws "+Adults 18", which the check above must tell apart.
        compare(plusEnd(createTemporaryObject(rightToLeftName, app).label), "left")
        testCase.width = 600
        tryCompare(bar, "vertical", false)
        screenshot("live_ar_narrow")
        compare(plusEnd(findChild(byName("category_3", bar), "categoryName")), "right")
    }
}
