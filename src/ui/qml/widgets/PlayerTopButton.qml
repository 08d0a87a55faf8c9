import QtQuick
import QtQuick.Controls

// An icon button of the player's top row, with its tooltip.
ToolButton {
    id: button
    property string iconName
    property color iconColor: "white"
    property string tip

    focusPolicy: Qt.TabFocus
    icon.width: 26
    contentItem: Item {
        implicitWidth: 26
        implicitHeight: 26
        PlayerIcon {
            anchors.centerIn: parent
            name: button.iconName
            color: button.iconColor
            size: 26
        }
    }
    // A ring as clear as the centre buttons' while the remote's focus is here.
    background: Rectangle {
        implicitWidth: 44
        implicitHeight: 44
        radius: width / 2
        color: button.hovered || button.down ? Qt.rgba(1, 1, 1, 0.15) : "transparent"
        border.width: button.activeFocus ? 3 : 0
        border.color: "white"
    }
    ToolTip.visible: tip.length > 0 && (hovered || activeFocus)
    ToolTip.text: tip
    ToolTip.delay: 600
}
