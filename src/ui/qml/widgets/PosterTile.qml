import QtQuick
import QtQuick.Controls
import Kavrin

// A film or series poster with its name below, the rating badge over the top-left corner and a
// heart over the top-right one when it is a favorite. Activating it opens the item; a long press
// (or OK held, or Menu/Info) toggles the heart.
TvTap {
    id: tile

    property string name
    property string image
    property string ratingBadge
    property bool isSeries
    property bool favorite

    signal toggleFavorite()

    radius: 12
    holdable: true
    onLongPressed: toggleFavorite()

    Rectangle {
        id: poster
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: title.top
        anchors.bottomMargin: 6
        radius: 12
        color: Theme.placeholder
        clip: true
        Artwork {
            anchors.fill: parent
            url: tile.image
            placeholderIcon: tile.isSeries ? "video_library" : "movie"
            fillMode: Image.PreserveAspectCrop
        }
        CornerMask {
            anchors.fill: parent
            radius: poster.radius
            color: Theme.background
        }

        Rectangle {
            objectName: "ratingBadge"
            visible: tile.ratingBadge !== ""
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 6
            width: badgeRow.implicitWidth + 10
            height: badgeRow.implicitHeight + 4
            radius: 6
            color: Qt.rgba(0, 0, 0, 0.65)
            Row {
                id: badgeRow
                anchors.centerIn: parent
                spacing: 3
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12
                    height: 12
                    name: "star"
                    color: Theme.amber
                }
                PlainLabel {
                    text: tile.ratingBadge
                    color: "white"
                    font.pixelSize: 11
                    font.bold: true
                }
            }
        }

        AppIcon {
            objectName: "favoriteMark"
            visible: tile.favorite
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 6
            width: 20
            height: 20
            name: "heart_filled"
            color: Theme.accent
        }
    }

    PlainLabel {
        id: title
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 2
        anchors.rightMargin: 2
        height: 2 * fontMetrics.lineSpacing + 2
        text: AppScope.isolate(tile.name)
        color: Theme.lightText
        font.pixelSize: 13
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignTop
        FontMetrics {
            id: fontMetrics
            font: title.font
        }
    }
}
