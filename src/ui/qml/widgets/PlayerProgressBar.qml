import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// The seek bar of films, episodes and replays: position, bar, duration.
RowLayout {
    id: bar
    required property PlayerController player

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
        // Keys belong to the screen (left and right seek by ten seconds).
        focusPolicy: Qt.NoFocus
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
