import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// A small home tile: an icon and one line of text, centred.
TvTap {
    id: tile

    property string iconName

    implicitHeight: 56
    radius: Theme.cardRadius

    Rectangle {
        anchors.fill: parent
        radius: tile.radius
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
    }

    RowLayout {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, tile.width - 24)
        spacing: 10
        AppIcon {
            name: tile.iconName
            color: Theme.lightText
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
        }
        PlainLabel {
            text: tile.text
            color: Theme.lightText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
        }
    }
}
