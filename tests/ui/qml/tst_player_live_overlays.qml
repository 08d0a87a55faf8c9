import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest
import "browse_data.js" as Data

// Channels without leaving the picture, by keys: Left opens the channel list over a live
// channel and OK tunes, Right the channel's own guide where an ended programme can be replayed,
// Backspace goes back to the channel watched before. Mirrored in Arabic.
UiTestCase {
    id: testCase
    name: "PlayerLiveOverlays"

    function init() {
        awaitTask(Harness.reset())
        testCase.width = 1280
        testCase.height = 800
    }

    function cleanup() {
        awaitTask(AppScope.setLanguage(""))
    }

    // Plays the first channel of Live TV.
    function playFirstChannel(language) {
        Harness.catalog.set(Data.catalogue())
        verify(awaitTask(Harness.addPlaylist(Data.playlistName(), "m3uLink", null)))
        if (language)
            awaitTask(AppScope.setLanguage(language))
        startApp("homeScreen")
        activate(byName("liveTile"))
        tryVerify(function () { return screen.objectName === "liveScreen" && !stack.busy }, 3000)
        tryVerify(function () { return byName("catalog", screen).loaded }, 3000)
        activate(byName("channel_0", screen))
        tryVerify(function () { return screen.objectName === "playerScreen" && !stack.busy }, 3000)
        return screen
    }

    function playing() {
        const titles = Harness.catalog.playlistTitles(screen.playlist)
        return titles[byName("player", screen).currentIndex]
    }

    function test_channelListTunesAndLastChannelReturns() {
        playFirstChannel()
        compare(playing(), "BBC NEWS HD")
        keyClick(Qt.Key_Left)
        const panel = byName("channelPanel", screen)
        verify(panel.shown)
        tryVerify(function () { return byName("panelCatalog", screen).loaded })
        tryVerify(function () { return byName("panelChannels", screen).activeFocus })
        screenshot("player_channel_panel")
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        verify(!panel.shown)
        compare(playing(), "Weather")
        compare(screen.objectName, "playerScreen")

        // The last channel, and back again.
        keyClick(Qt.Key_Backspace)
        compare(playing(), "BBC NEWS HD")
        keyClick(Qt.Key_Backspace)
        compare(playing(), "Weather")
        // Zapping counts too.
        keyClick(Qt.Key_Up)
        compare(playing(), "Sky Sports")
        keyClick(Qt.Key_Backspace)
        compare(playing(), "Weather")
    }

    function test_miniGuideReplaysAnEndedProgramme() {
        playFirstChannel()
        keyClick(Qt.Key_Right)
        const mini = byName("miniGuide", screen)
        verify(mini.shown)
        tryVerify(function () { return byName("miniGuideList", screen).activeFocus })
        const list = byName("miniGuideList", screen)
        tryVerify(function () { return list.count > 0 && list.currentItem && list.currentItem.watch === "live" })
        screenshot("player_mini_guide")
        // Up to the ended "Business", which can be replayed.
        keyClick(Qt.Key_Up)
        compare(list.currentItem.title, "Business")
        keyClick(Qt.Key_Return)
        verify(!mini.shown)
        compare(Harness.catalog.playlistTitles(screen.playlist), ["BBC NEWS HD · Business"])
        verify(!byName("player", screen).isLive)
    }

    function test_mirroredInArabic() {
        playFirstChannel("ar")
        // The list opens at the leading edge, which is on the right: the key pointing there.
        keyClick(Qt.Key_Right)
        const panel = byName("channelPanel", screen)
        verify(panel.shown)
        verify(panel.x > 0)
        tryVerify(function () { return byName("panelCatalog", screen).loaded })
        screenshot("player_channel_panel_ar")
        // Back closes the list without leaving the player.
        keyClick(Qt.Key_Escape)
        verify(!panel.shown)
        compare(screen.objectName, "playerScreen")
    }
}
