import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// A flat button of accent-coloured text with an optional icon, framed while it has focus from
// the keys.
Button {
    id: button

    property string iconName
    readonly property bool showFrame: activeFocus && TvNavigation.focusVisible

    flat: true
    implicitHeight: 40
    leftPadding: 12
    rightPadding: 12
    focusPolicy: Qt.StrongFocus
    onActiveFocusChanged: if (activeFocus) TvNavigation.ensureVisible(button)

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        RowLayout {
            id: row
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 8
            AppIcon {
                visible: button.iconName !== ""
                name: button.iconName
                color: Theme.accent
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            PlainLabel {
                text: button.text
                color: button.enabled ? Theme.accent : Theme.mutedText
                font.pixelSize: 15
                font.bold: true
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }

    background: Rectangle {
        radius: 10
        color: button.pressed ? Qt.rgba(1, 1, 1, 0.12) : button.hovered || button.showFrame ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
        border.width: button.showFrame ? 2 : 0
        border.color: "white"
    }
}
