import QtQuick
import QtQuick.Controls
import Kavrin

// Home's Continue watching: a title and the films and episodes with a stored position (and the
// next episode of a series watched to the end of one) in a row that scrolls sideways, each poster
// with how far it was watched (no bar when that is not known) and an episode's season and number.
// Hidden while empty. OK plays (`chosen`); a long press, OK held or Menu/Info removes it (`removeRequested`),
// and the focus stays at that place in the row while it has entries.
Column {
    id: row

    property var model
    signal chosen(int index)
    signal removeRequested(int index)

    visible: list.count > 0
    spacing: 6

    function focusAt(index) {
        if (list.count === 0)
            return
        list.forceLayout()
        const item = list.itemAtIndex(Math.min(index, list.count - 1))
        if (item)
            item.forceActiveFocus(Qt.OtherFocusReason)
    }

    PlainLabel {
        objectName: "continueTitle"
        width: row.width
        text: qsTr("Continue watching")
        color: Theme.lightText
        font.pixelSize: 16
        font.bold: true
        horizontalAlignment: Text.AlignLeft
    }

    ListView {
        id: list
        objectName: "continueList"
        width: row.width
        height: 172
        orientation: ListView.Horizontal
        spacing: 12
        clip: true
        model: row.model
        keyNavigationEnabled: true
        activeFocusOnTab: false
        boundsBehavior: Flickable.StopAtBounds

        delegate: TvTap {
            id: entry
            required property int index
            required property string name
            required property string image
            required property real progress
            required property bool isSeries
            required property int seasonNumber
            required property int episodeNumber
            required property bool isNext

            objectName: "continue_" + index
            grows: false
            holdable: true
            radius: 10
            width: 104
            height: list.height
            onActiveFocusChanged: if (activeFocus) list.currentIndex = index
            onTapped: row.chosen(index)
            onLongPressed: {
                const at = index
                row.removeRequested(at)
                row.focusAt(at)
            }

            background: Rectangle {
                radius: entry.radius
                color: Theme.surface
            }

            Column {
                anchors.fill: parent
                anchors.margins: 5
                spacing: 5
                Rectangle {
                    width: parent.width
                    height: parent.height - 26
                    radius: 8
                    color: Theme.placeholder
                    clip: true
                    Artwork {
                        anchors.fill: parent
                        url: entry.image
                        placeholderIcon: entry.isSeries ? "video_library" : "movie"
                        fillMode: Image.PreserveAspectCrop
                    }
                    // An episode: which one, above the progress bar.
                    Rectangle {
                        visible: entry.isSeries
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: episodeLabel.implicitHeight + 6
                        color: Qt.rgba(0, 0, 0, 0.7)
                        PlainLabel {
                            id: episodeLabel
                            objectName: "episodeLabel"
                            anchors.fill: parent
                            anchors.leftMargin: 4
                            anchors.rightMargin: 4
                            anchors.bottomMargin: 4
                            readonly property string episode: AppScope.fill(qsTr("S{season} E{episode}"),
                                                                            { season: entry.seasonNumber,
                                                                              episode: entry.episodeNumber })
                            text: entry.isNext ? AppScope.fill(qsTr("Next: {episode}"), { episode: episodeLabel.episode })
                                              : episodeLabel.episode
                            color: entry.isNext ? Theme.accent : Theme.lightText
                            font.pixelSize: 11
                            font.bold: true
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                    // How far it was watched, from the leading edge.
                    Rectangle {
                        objectName: "progressTrack"
                        visible: entry.progress >= 0
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 4
                        color: Qt.rgba(0, 0, 0, 0.6)
                        Rectangle {
                            objectName: "progressBar"
                            anchors.left: parent.left
                            anchors.top: parent.top
                            anchors.bottom: parent.bottom
                            width: parent.width * Math.max(0, entry.progress)
                            color: Theme.accent
                        }
                    }
                }
                PlainLabel {
                    width: parent.width
                    text: entry.name
                    color: Theme.lightText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
    }
}
