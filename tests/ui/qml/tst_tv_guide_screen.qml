import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest
import "browse_data.js" as Data

// The TV guide grid driven by keys: opened from home and from Live TV, moving through time and
// channels, OK on what runs now, on an ended programme with catch-up and on one to come, the
// category bar, and the grid mirrored in Arabic.
UiTestCase {
    id: testCase
    name: "TvGuideScreen"

    function init() {
        awaitTask(Harness.reset())
        testCase.width = 1280
        testCase.height = 800
    }

    function cleanup() {
        awaitTask(AppScope.setLanguage(""))
    }

    function grid() {
        return byName("grid", screen)
    }

    // Opens the TV guide from the home screen and waits for the guide of the first channel.
    function openGuide(language) {
        Harness.catalog.set(Data.catalogue())
        verify(awaitTask(Harness.addPlaylist(Data.playlistName(), "m3uLink", null)))
        if (language)
            awaitTask(AppScope.setLanguage(language))
        startApp("homeScreen")
        activate(byName("tvGuideTile"))
        tryVerify(function () { return screen.objectName === "tvGuideScreen" && !stack.busy }, 3000)
        tryVerify(function () { return byName("catalog", screen).loaded }, 3000)
        tryVerify(function () { return grid().focusTitle !== "" }, 3000)
        tryVerify(function () { return byName("gridRows", screen).activeFocus })
        return screen
    }

    function test_movesThroughTimeAndChannels() {
        openGuide()
        const g = grid()
        compare(g.focusRow, 0)
        compare(g.focusTitle, "World news")
        compare(g.focusState, "now")
        verify(byName("nowLine", screen).visible)
        screenshot("tv_guide_en")

        keyClick(Qt.Key_Right)
        compare(g.focusTitle, "Weather")
        compare(g.focusState, "future")
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Left)
        compare(g.focusTitle, "Business")
        verify(g.focusReplay)

        // Down keeps the time: channel 11 has nothing then, its only programme is the next one.
        keyClick(Qt.Key_Down)
        compare(g.focusRow, 1)
        tryCompare(g, "focusTitle", "Headlines")
        keyClick(Qt.Key_Up)
        compare(g.focusRow, 0)

        keyClick(Qt.Key_PageDown)
        verify(g.focusRow > 1)
        keyClick(Qt.Key_PageUp)
        compare(g.focusRow, 0)

        // A day on and back with the brackets and the remote's channel keys.
        keyClick(Qt.Key_BracketRight)
        compare(g.dayLabel, "Tomorrow")
        Harness.pressKey(byName("gridRows", screen), Qt.Key_ChannelDown)
        compare(g.dayLabel, "Today")

        // Up from the first channel reaches the search field above.
        keyClick(Qt.Key_Up)
        verify(!byName("gridRows", screen).activeFocus)
    }

    function test_okPlaysLiveReplaysOrShowsDetails() {
        openGuide()
        const g = grid()
        // On air: the channel, with the whole list shown to zap through.
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "playerScreen" && !stack.busy }, 3000)
        compare(Harness.catalog.playlistTitles(screen.playlist).length, 7)
        compare(Harness.catalog.playlistStart(screen.playlist), 0)
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return screen.objectName === "tvGuideScreen" && !stack.busy }, 3000)
        tryVerify(function () { return byName("gridRows", screen).activeFocus })

        // Ended, with catch-up: its replay.
        keyClick(Qt.Key_Left)
        compare(g.focusTitle, "Business")
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "playerScreen" && !stack.busy }, 3000)
        compare(Harness.catalog.playlistTitles(screen.playlist), ["BBC NEWS HD · Business"])
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return screen.objectName === "tvGuideScreen" && !stack.busy }, 3000)

        // To come: its details, closed again with OK.
        tryVerify(function () { return byName("gridRows", screen).activeFocus })
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        compare(g.focusTitle, "Weather")
        keyClick(Qt.Key_Return)
        const details = byName("programmeDetails", screen)
        tryVerify(function () { return details.opened })
        screenshot("tv_guide_details")
        keyClick(Qt.Key_Return)
        tryVerify(function () { return !details.visible })
        compare(screen.objectName, "tvGuideScreen")
    }

    function test_categoryAndSearchApply() {
        openGuide()
        const rows = byName("gridRows", screen)
        compare(rows.count, 7)
        byName("searchField", screen).forceActiveFocus()
        type("news")
        tryCompare(rows, "count", 3)
        activate(byName("category_2", screen))
        tryCompare(rows, "count", 0)
    }

    function test_mirroredInArabic() {
        openGuide("ar")
        const g = grid()
        compare(g.focusTitle, "World news")
        // Time runs from right to left: Left is later.
        keyClick(Qt.Key_Left)
        compare(g.focusTitle, "Weather")
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        compare(g.focusTitle, "Business")
        const rows = byName("gridRows", screen)
        const row = rows.itemAtIndex(0)
        const channel = byName("channelCell", row)
        verify(channel.x > row.width / 2, "the channels sit at the right")
        screenshot("tv_guide_ar")
    }

    function test_narrowWindow() {
        testCase.width = 600
        testCase.height = 900
        openGuide()
        compare(grid().windowMinutes, 90)
        screenshot("tv_guide_narrow")
    }

    function test_openedFromLiveTv() {
        Harness.catalog.set(Data.catalogue())
        verify(awaitTask(Harness.addPlaylist(Data.playlistName(), "m3uLink", null)))
        startApp("homeScreen")
        activate(byName("liveTile"))
        tryVerify(function () { return screen.objectName === "liveScreen" && !stack.busy }, 3000)
        activate(byName("tvGuideButton", screen))
        tryVerify(function () { return screen.objectName === "tvGuideScreen" && !stack.busy }, 3000)
    }
}
