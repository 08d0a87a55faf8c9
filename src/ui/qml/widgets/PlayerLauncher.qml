import QtQuick
import QtQuick.Controls
import Kavrin

// Opens the player and the guide over `page`, with the guide and the now/next line plugged into
// the player. Each screen that starts playback holds one.
QtObject {
    id: launcher

    required property Item page

    readonly property Component nowNextLine: Component {
        EpgLine { detailed: true }
    }

    function view() {
        return launcher.page.StackView.view
    }

    // `playlist` comes from a controller (a list's livePlaylist, filmPlaylist ...).
    function play(playlist) {
        view().push(Qt.resolvedUrl("../screens/PlayerScreen.qml"), {
            playlist: playlist,
            // By name: the guide screen opens players itself.
            guideScreen: Qt.createComponent(Qt.resolvedUrl("../screens/GuideScreen.qml")),
            nowNextLine: launcher.nowNextLine
        })
    }

    function openGuide(channel) {
        view().push(Qt.resolvedUrl("../screens/GuideScreen.qml"), { channel: channel, fromPlayer: false })
    }

    function openSeries(item) {
        view().push(Qt.resolvedUrl("../screens/SeriesDetailScreen.qml"), { item: item })
    }
}
