import QtQuick
import QtQuick.Controls
import Kavrin

// A text button of a dialog's button row, framed while it has focus from the keys.
Button {
    id: button

    readonly property bool showFrame: activeFocus && TvNavigation.focusVisible

    flat: true
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 15
    font.bold: true
    font.capitalization: Font.MixedCase

    contentItem: PlainLabel {
        text: button.text
        font: button.font
        color: button.enabled ? Theme.accent : Theme.mutedText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitWidth: 88
        implicitHeight: 40
        radius: 10
        color: button.pressed ? Qt.rgba(1, 1, 1, 0.12) : button.hovered || button.showFrame ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
        border.width: button.showFrame ? 2 : 0
        border.color: "white"
    }
}
