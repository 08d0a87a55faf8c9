import QtQuick
import QtQuick.Controls
import Kavrin

// One channel of the TV guide grid: number, logo and name at the leading edge, then its
// programmes against time, each as wide as its duration. What runs now is highlighted, what
// has ended is dimmed, ended programmes that can be replayed carry the replay mark. Time runs
// from the leading edge, so right to left in Arabic. A delegate of GuideGridModel.
Item {
    id: row

    required property int index
    required property int number
    required property string name
    required property string image
    required property bool loaded
    required property var cells

    // Set by the grid.
    property real channelWidth: 220
    property real minuteWidth: 4
    property bool current: false

    signal cellClicked(int programme)
    signal cellDoubleClicked(int programme)

    readonly property bool mirrored: LayoutMirroring.enabled
    readonly property real timelineWidth: width - channelWidth

    // x of a span of the timeline, measured from its leading edge.
    function spanX(offset, length) {
        return row.mirrored ? row.timelineWidth - (offset + length) * row.minuteWidth : offset * row.minuteWidth
    }

    Rectangle {
        objectName: "channelCell"
        x: row.mirrored ? row.width - width : 0
        width: row.channelWidth - 4
        height: row.height
        radius: 10
        color: row.current ? Theme.border : Theme.surface

        Row {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            spacing: 8
            PlainLabel {
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                text: row.number
                color: Theme.mutedText
                font.pixelSize: 13
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 48
                height: 34
                radius: 6
                color: Theme.placeholder
                Artwork {
                    anchors.fill: parent
                    anchors.margins: 3
                    url: row.image
                    placeholderIcon: "tv"
                }
            }
            PlainLabel {
                objectName: "channelName"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 30 - 48 - 16
                text: row.name
                color: Theme.lightText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    Item {
        id: timeline
        x: row.mirrored ? 0 : row.channelWidth
        width: row.timelineWidth
        height: row.height
        clip: true

        PlainLabel {
            anchors.centerIn: parent
            visible: !row.loaded || row.cells.length === 0
            text: row.loaded ? qsTr("No programme information") : qsTr("Loading…")
            color: Theme.mutedText
            font.pixelSize: 13
        }

        Repeater {
            model: row.cells
            delegate: Rectangle {
                id: cell
                required property var modelData
                readonly property bool now: modelData.state === "now"
                readonly property bool past: modelData.state === "past"
                readonly property bool focused: modelData.focused && row.current

                objectName: "cell_" + modelData.programme
                x: row.spanX(modelData.offset, modelData.length) + 2
                width: Math.max(modelData.length * row.minuteWidth - 4, 2)
                height: row.height
                radius: 8
                color: now ? "#3A2340" : Theme.surface
                opacity: past && !focused ? 0.55 : 1
                border.width: focused ? Theme.focusFrameWidth : now ? 1 : 0
                border.color: focused ? "white" : Theme.accent

                Column {
                    anchors.fill: parent
                    anchors.margins: 8
                    anchors.topMargin: 6
                    spacing: 2
                    clip: true
                    Row {
                        width: parent.width
                        spacing: 4
                        AppIcon {
                            objectName: "replayMark"
                            visible: cell.modelData.replay
                            width: 14
                            height: 14
                            anchors.verticalCenter: parent.verticalCenter
                            name: "history"
                            color: Theme.amber
                        }
                        Label {
                            objectName: "title"
                            width: parent.width - (cell.modelData.replay ? 18 : 0)
                            text: cell.modelData.title
                            textFormat: Text.PlainText
                            color: Theme.lightText
                            font.pixelSize: 14
                            font.bold: cell.now
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    PlainLabel {
                        objectName: "time"
                        visible: cell.width > 70
                        text: cell.modelData.time
                        color: cell.now ? Theme.amber : Theme.mutedText
                        font.pixelSize: 12
                        horizontalAlignment: Text.AlignLeft
                        width: parent.width
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: row.cellClicked(cell.modelData.programme)
                    onDoubleClicked: row.cellDoubleClicked(cell.modelData.programme)
                }
            }
        }
    }
}
