import QtQuick
import QtQuick.Controls
import Kavrin

// A text button over the video (Retry, Start over, Watch again ...): a rounded pill, on the
// brand gradient when `primary`, with a white ring while it has the focus.
AbstractButton {
    id: button
    property string iconName
    property bool primary: false

    focusPolicy: Qt.TabFocus
    implicitHeight: 44
    implicitWidth: Math.max(120, row.implicitWidth + 40)

    background: Rectangle {
        radius: height / 2
        color: button.primary ? "transparent" : Qt.rgba(1, 1, 1, button.down ? 0.30 : 0.18)
        BrandGradient {
            anchors.fill: parent
            radius: parent.radius
            visible: button.primary
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: height / 2
            color: "transparent"
            border.width: button.activeFocus ? 3 : 0
            border.color: "white"
        }
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            PlayerIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.iconName.length > 0
                name: button.iconName
                size: 20
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                color: "white"
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
        }
    }
}
