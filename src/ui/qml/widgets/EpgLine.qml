import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// What a channel shows now and next: compact under a channel's name, detailed (with the
// description, larger type) over the player. Draws nothing until the source holds something,
// and never waits for it.
ColumnLayout {
    id: line

    // The channel's MediaItem.
    property var channel
    property bool detailed: false

    spacing: 0
    visible: !now.empty
    onChannelChanged: if (channel) now.channel = channel

    NowNextLine {
        id: now
    }

    Item {
        visible: now.hasNow
        Layout.preferredHeight: line.detailed ? 8 : 4
    }
    RowLayout {
        visible: now.hasNow
        Layout.fillWidth: true
        spacing: 6
        Rectangle {
            objectName: "nowPill"
            implicitWidth: pillText.implicitWidth + 8
            implicitHeight: pillText.implicitHeight + 2
            radius: 4
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#FF8A00" }
                GradientStop { position: 1; color: "#E5243B" }
            }
            PlainLabel {
                id: pillText
                anchors.centerIn: parent
                text: qsTr("NOW")
                color: "white"
                font.pixelSize: 9
                font.weight: Font.ExtraBold
            }
        }
        PlainLabel {
            objectName: "nowTitle"
            Layout.fillWidth: true
            text: now.nowTitle
            color: Theme.lightText
            font.pixelSize: line.detailed ? 15 : 12.5
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
        }
        PlainLabel {
            text: now.nowTimes
            color: Theme.mutedText
            font.pixelSize: line.detailed ? 12 : 11
        }
    }
    Item {
        visible: now.hasNow
        Layout.preferredHeight: 5
    }
    // The programme's progress, from the leading edge.
    Rectangle {
        visible: now.hasNow
        Layout.fillWidth: true
        implicitHeight: 3
        radius: 2
        color: Theme.border
        GradientBox {
            objectName: "nowProgress"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            width: parent.width * now.progress
            radius: 2
            colors: Theme.brandStops
        }
    }
    Item {
        visible: line.detailed && now.nowDescription !== ""
        Layout.preferredHeight: 6
    }
    PlainLabel {
        visible: line.detailed && now.nowDescription !== ""
        Layout.fillWidth: true
        text: now.nowDescription
        color: Theme.mutedText
        font.pixelSize: 13
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
    }
    Item {
        visible: now.hasNext
        Layout.preferredHeight: line.detailed ? 6 : 4
    }
    RowLayout {
        objectName: "nextLine"
        visible: now.hasNext
        Layout.fillWidth: true
        spacing: 0
        PlainLabel {
            // Two spaces part it from the title, as written.
            text: AppScope.fill(qsTr("Next {time}"), { time: now.nextStart }) + "  "
            color: Theme.accent
            font.pixelSize: line.detailed ? 13 : 11.5
            font.weight: Font.DemiBold
        }
        PlainLabel {
            Layout.fillWidth: true
            text: now.nextTitle
            color: Theme.mutedText
            font.pixelSize: line.detailed ? 13 : 11.5
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
        }
    }
}
