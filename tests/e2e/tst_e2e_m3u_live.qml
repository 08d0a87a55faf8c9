import QtQuick
import QtTest
import Kavrin
import KavrinTest

// An M3U link with its guide: home, Live TV, a channel, the next one, the guide from the player
// and a past programme replayed from it.
JourneyCase {
    name: "M3uLiveJourney"
    journeyName: "m3u"

    function test_m3uLinkToLiveTvGuideAndReplay() {
        startJourney()
        enterM3uLink(DemoProvider.m3uLink)
        waitForHome()
        verify(!AppScope.isXtream)
        shot("home")

        openFromHome("liveTile", "liveScreen")
        waitUntilLoaded(byName("catalog", screen), ["category___all__", "channel_0"])
        // The first channel has the focus at once; up is the search field, down again the list.
        tryVerify(function () { return focusName() === "channel_0" }, 5000, "the first channel has the focus")
        keyClick(Qt.Key_Up)
        compare(focusName(), "searchField")
        keyClick(Qt.Key_Down)
        compare(focusName(), "channel_0")
        compare(byName("channelName", focused()).text, AppScope.isolate("Harbor News"))
        shot("live")
        keyClick(Qt.Key_Return)

        waitForScreen("playerScreen")
        let player = waitForPlayback("Harbor News")
        verify(player.isLive)
        shot("player")

        keyClick(Qt.Key_Up) // the next channel of the list, found in the guide by its name
        compare(player.title, "UK: Metro 24 HD")
        waitForPlayback("UK: Metro 24 HD")
        shot("zapped")

        remoteKey(Qt.Key_Guide)
        waitForScreen("guideScreen")
        const guide = byName("guide", screen)
        waitUntilLoaded(guide, ["day_0"])
        compare(guide.channelName, "UK: Metro 24 HD")
        verify(guide.archiveDays > 0, "the channel keeps an archive")
        tryVerify(function () { return focusName() === "programme_" + guide.liveRow }, 5000,
                  "the programme on now takes the focus")
        shot("guide")

        // Up goes to the programme before: an ended one, replayed.
        pressUntil(Qt.Key_Up, function () { return focused().watch === "replay" || focusName().indexOf("day_") === 0 }, 5)
        if (focusName().indexOf("day_") === 0) {
            // Just after midnight nothing ended yet today: up on the day chips, back to yesterday.
            const today = guide.shownDay
            moveTo(AppScope.rtl ? Qt.Key_Right : Qt.Key_Left, "day_" + (today - 1), 3)
            keyClick(Qt.Key_Return)
            tryVerify(function () { return guide.shownDay === today - 1 }, 5000)
            keyClick(Qt.Key_Down)
        }
        const programme = focused()
        compare(programme.watch, "replay", programme.objectName)
        const title = programme.title
        shot("guide_past")
        keyClick(Qt.Key_Return)

        waitForScreen("playerScreen")
        player = waitForPlayback("UK: Metro 24 HD · " + title)
        verify(!player.isLive, "a replay plays as a recording")
        verify(byName("progressBar", screen).visible)
        shot("replay")

        // Back out: the guide, then the live channel it was opened from, then the list.
        backTo("guideScreen")
        backTo("playerScreen")
        waitForPlayback("UK: Metro 24 HD")
        backTo("liveScreen")
        compare(focusName(), "channel_0", "the focus is back on the channel that was chosen")
    }
}
