import QtQuick
import QtQuick.Controls
import Kavrin

// A failed load: what went wrong (already translated) and a Retry button. Handle `retry`.
Item {
    id: panel

    property string message
    signal retry()

    implicitWidth: column.implicitWidth + 48
    implicitHeight: column.implicitHeight + 48

    // Lets a screen put focus on the button.
    function focusRetry() { retryButton.forceActiveFocus(Qt.OtherFocusReason) }

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(480, panel.width - 48)
        spacing: 0
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 48
            height: 48
            name: "wifi_off"
            color: Theme.mutedText
        }
        Item { width: 1; height: 12 }
        PlainLabel {
            width: parent.width
            text: panel.message
            color: Theme.mutedText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 16 }
        OutlinedButton {
            id: retryButton
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            iconName: "refresh"
            text: qsTr("Retry")
            onClicked: panel.retry()
        }
    }
}
