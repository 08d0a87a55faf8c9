import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// One channel of the Live TV list: its position in the list, logo, name (with a replay mark when
// the provider keeps an archive), what it shows now and next, a Guide button and a heart.
// Activating the row plays it; a long press (or OK held, or Menu/Info) toggles the heart like the
// button. The arrow towards the buttons enters them. A delegate of a channel list (MediaListModel).
TvTap {
    id: row

    required property int index
    required property string name
    required property string image
    required property int archiveDays
    required property bool favorite
    // The MediaItem.
    required property var item

    signal play()
    signal guide()
    signal toggleFavorite()

    grows: false
    holdable: true
    innerStart: guideButton
    radius: 12
    implicitHeight: Math.max(64, content.implicitHeight + 16)
    onTapped: play()
    onLongPressed: toggleFavorite()

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        spacing: 12

        PlainLabel {
            objectName: "position"
            text: row.index + 1
            color: Theme.mutedText
            font.pixelSize: 13
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            Layout.preferredWidth: 34
        }
        Rectangle {
            Layout.preferredWidth: 56
            Layout.preferredHeight: 40
            radius: 8
            color: Theme.placeholder
            clip: true
            Artwork {
                anchors.fill: parent
                anchors.margins: 3
                url: row.image
                placeholderIcon: "tv"
                fillMode: Image.PreserveAspectFit
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                PlainLabel {
                    objectName: "channelName"
                    Layout.fillWidth: implicitWidth > width
                    Layout.maximumWidth: implicitWidth
                    text: AppScope.isolate(row.name)
                    color: Theme.lightText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
                AppIcon {
                    id: replayMark
                    objectName: "replayMark"
                    visible: row.archiveDays > 0
                    Layout.preferredWidth: 16
                    Layout.preferredHeight: 16
                    name: "history"
                    color: Theme.amber
                    HoverHandler { id: replayHover }
                    ToolTip.visible: replayHover.hovered
                    ToolTip.text: qsTr("Replay")
                }
                Item { Layout.fillWidth: true }
            }
            EpgLine {
                Layout.fillWidth: true
                channel: row.item
            }
        }
        IconButton {
            id: guideButton
            objectName: "guideButton"
            iconName: "guide"
            tip: qsTr("Guide")
            onClicked: row.guide()
        }
        IconButton {
            objectName: "heartButton"
            iconName: row.favorite ? "heart_filled" : "heart"
            tip: qsTr("Favorites")
            contentItem: AppIcon {
                name: row.favorite ? "heart_filled" : "heart"
                color: row.favorite ? Theme.accent : Theme.mutedText
            }
            onClicked: row.toggleFavorite()
        }
    }
}
