import QtQuick
import QtQuick.Controls
import Kavrin

// Shows the notices of SnackBar at the bottom of the window, one at a time: a new notice
// replaces the one on screen. Each stays four seconds unless it asks for longer.
Rectangle {
    id: bar
    objectName: "snackBar"

    property string text
    property bool open: false

    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 24
    width: Math.min(parent.width - 32, Math.max(label.implicitWidth + 48, 320))
    height: label.implicitHeight + 28
    radius: 10
    color: Theme.snackBar
    border.width: 1
    border.color: Theme.border
    opacity: open ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 180 } }

    PlainLabel {
        id: label
        objectName: "snackBarText"
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        verticalAlignment: Text.AlignVCenter
        text: bar.text
        color: Theme.lightText
        font.pixelSize: 15
        wrapMode: Text.Wrap
    }

    Timer {
        id: hideTimer
        interval: 4000
        onTriggered: bar.open = false
    }

    Connections {
        target: SnackBar
        function onRequested(text, duration) {
            bar.text = text
            bar.open = true
            hideTimer.interval = duration
            hideTimer.restart()
        }
        function onDismissed(text) {
            if (bar.text === text)
                bar.open = false
        }
    }
}
