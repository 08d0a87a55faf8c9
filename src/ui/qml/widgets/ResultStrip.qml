import QtQuick
import QtQuick.Controls
import Kavrin

// One group of search results: its title with the number of matches, and the matches in a
// row that scrolls sideways (channels as logo tiles, films and series as posters). Hidden
// while the group has none. Handle `chosen(index)`.
Column {
    id: strip

    property string title
    property int matches
    property var model
    property bool posters: false
    signal chosen(int index)


    visible: matches > 0
    spacing: 8

    PlainLabel {
        objectName: "stripTitle"
        width: strip.width
        text: strip.title + "  (" + strip.matches + ")"
        color: Theme.lightText
        font.pixelSize: 17
        font.bold: true
        horizontalAlignment: Text.AlignLeft
    }

    ListView {
        id: list
        width: strip.width
        height: strip.posters ? 236 : 72
        orientation: ListView.Horizontal
        spacing: 12
        clip: true
        model: strip.model
        keyNavigationEnabled: true
        activeFocusOnTab: false
        boundsBehavior: Flickable.StopAtBounds

        delegate: TvTap {
            id: result
            required property int index
            required property string name
            required property string image
            required property bool isSeries

            objectName: "result_" + index
            grows: false
            radius: 12
            width: strip.posters ? 136 : 240
            height: list.height
            onActiveFocusChanged: if (activeFocus) list.currentIndex = index
            onTapped: strip.chosen(index)

            background: Rectangle {
                radius: result.radius
                color: Theme.surface
            }

            // A channel: logo and name side by side.
            Row {
                visible: !strip.posters
                anchors.fill: parent
                anchors.margins: 10
                spacing: 10
                Rectangle {
                    width: 64
                    height: parent.height
                    radius: 8
                    color: Theme.placeholder
                    Artwork {
                        anchors.fill: parent
                        anchors.margins: 4
                        url: result.image
                        placeholderIcon: "tv"
                    }
                }
                Label {
                    width: parent.width - 74
                    anchors.verticalCenter: parent.verticalCenter
                    text: result.name
                    textFormat: Text.PlainText
                    color: Theme.lightText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }

            // A film or series: poster and name below.
            Column {
                visible: strip.posters
                anchors.fill: parent
                anchors.margins: 6
                spacing: 6
                Rectangle {
                    width: parent.width
                    height: parent.height - 30
                    radius: 10
                    color: Theme.placeholder
                    clip: true
                    Artwork {
                        anchors.fill: parent
                        url: result.image
                        placeholderIcon: result.isSeries ? "video_library" : "movie"
                        fillMode: Image.PreserveAspectCrop
                    }
                }
                Label {
                    width: parent.width
                    text: result.name
                    textFormat: Text.PlainText
                    color: Theme.lightText
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
    }
}
