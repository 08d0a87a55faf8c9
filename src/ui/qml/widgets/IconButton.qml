import QtQuick
import QtQuick.Controls
import Kavrin

// A round icon button with a tooltip (app bars, the home screen's top bar).
ToolButton {
    id: button

    property string iconName
    property string tip
    property bool mirrorIcon: false
    readonly property bool showFrame: activeFocus && TvNavigation.focusVisible

    implicitWidth: 44
    implicitHeight: 44
    padding: 10
    focusPolicy: Qt.TabFocus
    Accessible.name: tip
    ToolTip.text: tip
    ToolTip.visible: tip !== "" && (hovered || showFrame)
    ToolTip.delay: 600

    contentItem: AppIcon {
        name: button.iconName
        color: Theme.lightText
        mirrored: button.mirrorIcon
    }

    background: Rectangle {
        radius: width / 2
        color: button.pressed ? Qt.rgba(1, 1, 1, 0.16) : button.hovered || button.showFrame ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
        border.width: button.showFrame ? 2 : 0
        border.color: "white"
    }
}
