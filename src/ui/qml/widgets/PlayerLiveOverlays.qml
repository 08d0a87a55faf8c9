import QtQuick
import Kavrin

// Live TV without leaving the picture: Left opens the channel list, Right the guide of the
// channel playing, and Backspace (or a remote's Last key) goes back to the channel watched
// before. The player screen hands it the keys it gets first while a live channel plays.
Item {
    id: overlays

    required property var player
    // The player screen's playlist: what is playing, for the last-channel key.
    property var playlist
    // Open `playlist` in the player in place of what plays now.
    signal tune(var playlist)
    // An overlay closed: the keys go back to the player.
    signal closed()

    readonly property bool open: channelPanel.shown || miniGuide.shown

    // True when the key was this one's.
    function handleKey(key) {
        if (!player.isLive || open)
            return false
        if (key === (LayoutMirroring.enabled ? Qt.Key_Right : Qt.Key_Left)) {
            channelPanel.open()
            return true
        }
        if (key === (LayoutMirroring.enabled ? Qt.Key_Left : Qt.Key_Right)) {
            miniGuide.open()
            return true
        }
        if (history.isLastChannelKey(key)) {
            if (history.hasLast)
                overlays.tune(history.last())
            return true
        }
        return false
    }

    ChannelHistory {
        id: history
    }
    Connections {
        target: overlays.player
        function onEntryChanged() { history.watching(overlays.playlist, overlays.player.currentIndex) }
    }
    Component.onCompleted: history.watching(overlays.playlist, overlays.player.currentIndex)

    PlayerChannelPanel {
        id: channelPanel
        objectName: "channelPanel"
        currentItem: overlays.player.currentItem
        onTune: function (playlist) { overlays.tune(playlist) }
        onShownChanged: if (!shown) overlays.closed()
    }

    PlayerMiniGuide {
        id: miniGuide
        objectName: "miniGuide"
        channel: overlays.player.currentItem
        onReplay: function (playlist) { overlays.tune(playlist) }
        onShownChanged: if (!shown) overlays.closed()
    }
}
