import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// A transparent button with a thin outline, an optional icon and a label.
Button {
    id: button

    property string iconName
    property bool mirrorIcon: false
    readonly property bool showFrame: activeFocus && TvNavigation.focusVisible

    flat: true
    implicitHeight: 44
    leftPadding: 18
    rightPadding: 18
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
                mirrored: button.mirrorIcon
                color: Theme.lightText
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            PlainLabel {
                text: button.text
                color: Theme.lightText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }

    background: Rectangle {
        radius: 12
        color: button.pressed ? Qt.rgba(1, 1, 1, 0.12) : button.hovered || button.showFrame ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
        border.width: button.showFrame ? Theme.focusFrameWidth : 1
        border.color: button.showFrame ? "white" : Theme.border
    }
}
