import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest
import "browse_data.js" as Data

// The guide screen: day chips, the programme running now (focused and in view), LIVE and
// Replay badges, dimmed programmes, watching live or a replay, and the empty guide.
UiTestCase {
    id: testCase
    name: "GuideScreen"

    function init() {
        awaitTask(Harness.reset())
        testCase.width = 1280
        testCase.height = 800
    }

    function cleanup() {
        awaitTask(AppScope.setLanguage(""))
    }

    // Half-hour programmes all day long from two days ago to three days on, on channels 10 and 11.
    function weekScript() {
        const script = Data.catalogue()
        const guide = []
        for (let day = -2; day <= 3; ++day) {
            for (let slot = 0; slot < 48; ++slot) {
                const start = Data.at(day, Math.floor(slot / 2), (slot % 2) * 30)
                guide.push({ title: "Show " + day + "/" + slot, description: slot % 3 ? "" : "About show " + slot,
                             start: start, stop: new Date(start.getTime() + 30 * 60000) })
            }
        }
        script.guides["10"] = guide
        script.guides["11"] = guide
        return script
    }

    // Opens the guide of the channel at `row` of Live TV with its Guide button.
    function openGuide(row, script) {
        Harness.catalog.set(script || weekScript())
        verify(awaitTask(Harness.addPlaylist(Data.playlistName(), "m3uLink", null)))
        startApp("homeScreen")
        activate(byName("liveTile"))
        tryVerify(function () { return screen.objectName === "liveScreen" && !stack.busy }, 3000)
        tryVerify(function () { return byName("catalog", screen).loaded }, 3000)
        activate(byName("guideButton", byName("channelList", screen).itemAtIndex(row)))
        tryVerify(function () { return screen.objectName === "guideScreen" && !stack.busy }, 3000)
        tryVerify(function () { return byName("guide", screen).loaded }, 3000)
        return screen
    }

    function dayText(i) {
        return screen.dayLabel(byName("guide", screen).days[i])
    }

    function test_daysAndTheProgrammeRunningNow() {
        openGuide(0) // 7 days of archive
        const guide = byName("guide", screen)
        compare(guide.days.length, 6)
        compare(dayText(1), "Yesterday")
        compare(dayText(2), "Today")
        compare(dayText(3), "Tomorrow")
        verify(/^[A-Z][a-z]{2} \d{1,2}$/.test(dayText(4)), dayText(4))
        compare(guide.shownDay, 2)
        compare(byName("replayChip", screen).visible, true)

        {
            const live = byName("programme_" + guide.liveRow, screen)
            tryVerify(function () { return live.activeFocus }, 2000, "the programme running now takes the focus")
            verify(byName("liveBadge", live).visible)
            const list = byName("programmeList", screen)
            const y = live.mapToItem(list, 0, 0).y
            verify(y >= 0 && y + live.height <= list.height, "the running programme is in view")
            // Earlier today: replayable, not dimmed; later: no badge, not dimmed.
            if (guide.liveRow > 0) {
                const past = byName("programme_" + (guide.liveRow - 1), screen)
                verify(byName("replayBadge", past).visible)
                compare(past.opacity, 1)
            }
        }
        screenshot("guide_en")

        // Down from the programme running now: the later ones cannot be watched yet, yet they
        // take the focus one after the other, so the day can be read by keys; OK does nothing there.
        const live = byName("programme_" + guide.liveRow, screen)
        const list = byName("programmeList", screen)
        const before = list.contentY
        for (let i = 1; i <= 6; ++i) {
            keyClick(Qt.Key_Down)
            compare(focused().objectName, "programme_" + (guide.liveRow + i))
        }
        verify(list.contentY > before, "the list scrolls along")
        compare(focused().watch, "")
        keyClick(Qt.Key_Return)
        compare(screen.objectName, "guideScreen", "nothing to watch there")

        // Up through every programme to the day chips.
        const days = byName("dayChips", screen)
        pressUntil(Qt.Key_Up, function () { return TvNavigation.hasFocusWithin(days) }, 80)
        // Another day by keys: the chips stay as they are, with the focus and their scroll position.
        pressUntil(days.currentIndex > 1 ? Qt.Key_Left : Qt.Key_Right, function () { return days.itemAtIndex(1).activeFocus })
        const chip = days.itemAtIndex(1)
        const chipsX = days.contentX
        keyClick(Qt.Key_Return)
        tryCompare(guide, "shownDay", 1)
        verify(chip.activeFocus, "the chosen chip keeps the focus")
        compare(days.itemAtIndex(1), chip, "the chips are not rebuilt")
        compare(days.contentX, chipsX)
        verify(chip.selected)
        compare(list.contentY, list.originY, "another day starts at its top")
        keyClick(Qt.Key_Right)
        verify(days.itemAtIndex(2).activeFocus)
        keyClick(Qt.Key_Down)
        verify(TvNavigation.hasFocusWithin(list), "Down from the chips reaches the programmes")
    }

    function test_replayAndDimmed() {
        const script = weekScript()
        openGuide(1, script) // news 24 has no archive: only today and later, nothing replayable
        const guide = byName("guide", screen)
        compare(dayText(0), "Today")
        verify(!byName("replayChip", screen).visible)
        if (guide.liveRow > 0) {
            const ended = byName("programme_" + (guide.liveRow - 1), screen)
            compare(ended.opacity, 0.45)
            // It takes the focus like every programme, but OK does nothing.
            ended.forceActiveFocus(Qt.TabFocusReason)
            verify(ended.activeFocus)
            keyClick(Qt.Key_Return)
            compare(screen.objectName, "guideScreen")
        }
    }

    function test_replayOpensThePlayer() {
        openGuide(0)
        const guide = byName("guide", screen)
        activate(byName("day_0", screen))
        tryCompare(guide, "shownDay", 0)
        const first = byName("programme_0", screen)
        verify(byName("replayBadge", first).visible)
        activate(first)
        tryVerify(function () { return screen.objectName === "playerScreen" && !stack.busy }, 3000)
        const titles = Harness.catalog.playlistTitles(screen.playlist)
        compare(titles.length, 1)
        verify(titles[0].indexOf("BBC NEWS HD · Show -2/0") === 0, titles[0])
    }

    function test_emptyGuide() {
        openGuide(2)
        const watch = byName("watchLiveButton", screen)
        verify(byName("emptyGuide", screen).visible)
        tryVerify(function () { return watch.activeFocus })
        screenshot("guide_empty_en")
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "playerScreen" && !stack.busy }, 3000)
        compare(Harness.catalog.playlistTitles(screen.playlist), ["Weather"])
    }

    function test_fromPlayerGoesBack() {
        Harness.catalog.set(weekScript())
        verify(awaitTask(Harness.addPlaylist(Data.playlistName(), "m3uLink", null)))
        startApp("homeScreen")
        openScreen("LiveScreen.qml")
        tryVerify(function () { return byName("catalog", screen).loaded }, 3000)
        const item = byName("catalog", screen).items.item(2)
        const player = openScreen("PlayerScreen.qml", { playlist: byName("catalog", screen).items.livePlaylist(2) })
        openScreen("GuideScreen.qml", { channel: item, fromPlayer: true })
        tryVerify(function () { return byName("guide", screen).loaded }, 3000)
        activate(byName("watchLiveButton", screen))
        tryVerify(function () { return screen === player && !stack.busy }, 3000, "back to the player, no second player")
    }

    function test_arabic() {
        verify(awaitTask(AppScope.setLanguage("ar")))
        openGuide(0)
        const guide = byName("guide", screen)
        compare(dayText(2), qsTr("Today"))
        verify(dayText(4) !== "" && !/[A-Z][a-z]{2}/.test(dayText(4)), "the date in Arabic: " + dayText(4))
        screenshot("guide_ar")
    }
}
