import QtQuick
import Kavrin

// Product logo: always left to right, scaled down as a whole when space is short.
Item {
    id: logo
    property real size: 84

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 0.18 * logo.size
        scale: Math.min(1, logo.width > 0 ? logo.width / implicitWidth : 1)

        Image {
            source: "qrc:/assets/brand/flame.png"
            width: logo.size
            height: logo.size
            sourceSize: Qt.size(logo.size * 2, logo.size * 2)
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0.08 * logo.size
            Row {
                spacing: 0.12 * logo.size
                Text {
                    textFormat: Text.PlainText
                    text: "KAVRIN"
                    color: "white"
                    font.weight: Font.Black
                    font.pixelSize: 0.5 * logo.size
                    font.letterSpacing: 0.01 * logo.size
                    lineHeight: 1
                }
                BrandGradient {
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 0.1 * logo.size
                    width: badgeText.implicitWidth + 0.2 * logo.size
                    height: badgeText.implicitHeight + 0.08 * logo.size
                    Text {
                        id: badgeText
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: "4K"
                        color: "white"
                        font.weight: Font.Black
                        font.pixelSize: 0.34 * logo.size
                        lineHeight: 1
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                text: "ULTRA HD PLAYER"
                color: Theme.mutedText
                font.weight: Font.Bold
                font.pixelSize: 0.17 * logo.size
                font.letterSpacing: 0.05 * logo.size
            }
        }
    }
}
