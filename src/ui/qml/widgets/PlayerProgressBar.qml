import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// The seek bar of films, episodes and replays: position, bar, duration.
RowLayout {
    id: bar
    required property PlayerController player
    readonly property Item seekBar: slider

    spacing: 12

    PlainLabel {
        objectName: "positionText"
        text: bar.player.formatTime(bar.player.position)
        color: "white"
        font.pixelSize: 14
    }
    Slider {
        id: slider
        objectName: "seekBar"
        Layout.fillWidth: true
        // Reached with the arrows from the buttons above; there left and right seek by ten
        // seconds, as they do with the controls hidden.
        focusPolicy: Qt.TabFocus
        Keys.onPressed: function (event) {
            if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
                bar.player.seek(event.key === Qt.Key_Left ? -10000 : 10000)
                event.accepted = true
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            border.width: slider.activeFocus ? 3 : 0
            border.color: "white"
        }
        from: 0
        to: bar.player.duration > 0 ? bar.player.duration : 1
        enabled: bar.player.duration > 0
        onMoved: bar.player.seekTo(Math.round(value))
        // Follows playback, except while the user drags.
        Binding on value {
            when: !slider.pressed
            value: Math.max(0, Math.min(bar.player.position, slider.to))
            restoreMode: Binding.RestoreNone
        }
    }
    PlainLabel {
        objectName: "durationText"
        text: bar.player.formatTime(bar.player.duration)
        color: "white"
        font.pixelSize: 14
    }
}
