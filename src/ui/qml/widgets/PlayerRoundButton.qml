import QtQuick
import QtQuick.Controls
import Kavrin

// A round button of the player's centre row; the primary one is larger, on the brand gradient.
AbstractButton {
    id: button
    property string iconName
    property bool primary: false

    implicitWidth: primary ? 68 : 50
    implicitHeight: implicitWidth
    focusPolicy: Qt.TabFocus

    background: Rectangle {
        radius: width / 2
        color: button.primary ? "transparent" : Qt.rgba(1, 1, 1, 0.15)
        BrandGradient {
            anchors.fill: parent
            radius: parent.radius
            visible: button.primary
        }
        // The focus ring, over the gradient.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: button.visualFocus ? 3 : 0
            border.color: "white"
        }
    }
    contentItem: Item {
        PlayerIcon {
            anchors.centerIn: parent
            name: button.iconName
            size: button.primary ? 40 : 28
        }
    }
}
