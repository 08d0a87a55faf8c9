import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// A large home tile: icon badge, title and subtitle on its own diagonal gradient, with a big
// faint copy of the icon at the bottom trailing corner. The primary tile is drawn larger.
TvTap {
    id: tile

    property string title
    property string subtitle
    property string iconName
    property var colors: Theme.brandStops
    property bool primary: false

    radius: 24

    BoxShadow {
        anchors.fill: parent
        anchors.margins: -blur
        anchors.topMargin: -blur + 10
        anchors.bottomMargin: -blur - 10
        z: -1
        blur: 22
        radius: tile.radius
        color: tile.colors[0]
        opacity: 0.45
    }

    GradientBox {
        anchors.fill: parent
        radius: tile.radius
        colors: tile.colors
    }

    // The faint icon, partly outside the tile, cut at its edges.
    Item {
        anchors.fill: parent
        anchors.margins: tile.radius / 3
        clip: true
        AppIcon {
            readonly property real side: tile.primary ? 180 : 110
            width: side
            height: side
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: -side * 0.16
            anchors.bottomMargin: -side * 0.16
            name: tile.iconName
            color: "white"
            opacity: 0.13
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: tile.primary ? 24 : 18
        spacing: 4

        Rectangle {
            readonly property real side: tile.primary ? 34 : 26
            Layout.preferredWidth: side + 20
            Layout.preferredHeight: side + 20
            radius: 14
            color: Qt.rgba(1, 1, 1, 0.2)
            AppIcon {
                anchors.centerIn: parent
                width: parent.side
                height: parent.side
                name: tile.iconName
                color: "white"
            }
        }

        Item { Layout.fillHeight: true }

        PlainLabel {
            objectName: "tileTitle"
            Layout.fillWidth: true
            text: tile.title
            color: "white"
            font.pixelSize: tile.primary ? 30 : 20
            font.weight: Font.Black
            font.letterSpacing: AppScope.rtl ? 0 : 1.2
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            maximumLineCount: 1
        }
        PlainLabel {
            Layout.fillWidth: true
            text: tile.subtitle
            color: Qt.rgba(1, 1, 1, 0.85)
            font.pixelSize: tile.primary ? 14 : 12
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
