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
    ToolTip.visible: tip.length > 0 && (hovered || visualFocus)
    ToolTip.text: tip
    ToolTip.delay: 600
}
