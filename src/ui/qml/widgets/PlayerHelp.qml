import QtQuick
import QtQuick.Layouts
import Kavrin

// The player's keys, over a dark veil (F1 or "?"; any key closes it).
Rectangle {
    id: help
    color: "#E6000000"
    visible: false

    readonly property var keys: [
        [qsTr("Up / Down"), qsTr("Next or previous channel (live TV)")],
        [qsTr("Left / Right"), qsTr("Back or forward 10 seconds")],
        [qsTr("OK"), qsTr("Play or pause; with the controls shown, go into them")],
        [qsTr("Arrows in the controls"), qsTr("Move between the buttons; OK presses one")],
        [qsTr("Back / Esc"), qsTr("Leave the controls, then close the player")],
        ["0–9", qsTr("Type a channel number")],
        ["+ / − / M", qsTr("Volume up, down, mute")],
        [qsTr("Info / Menu"), qsTr("Audio and subtitles")],
        [qsTr("Guide"), qsTr("Programme guide (live TV)")],
        ["F11", qsTr("Full screen on or off")],
        ["F1 / ?", qsTr("This help")],
    ]

    MouseArea {
        anchors.fill: parent
        onClicked: help.visible = false
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(help.width - 64, 760)
        spacing: 18

        Text {
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Player keys")
            color: "white"
            font.pixelSize: 26
            font.weight: Font.Bold
        }
        GridLayout {
            objectName: "helpKeys"
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 28
            rowSpacing: 10
            Repeater {
                model: help.keys.length * 2
                delegate: Text {
                    required property int index
                    readonly property bool isKey: index % 2 === 0
                    Layout.fillWidth: !isKey
                    Layout.alignment: Qt.AlignTop | (isKey ? Qt.AlignTrailing : Qt.AlignLeading)
                    text: help.keys[Math.floor(index / 2)][index % 2]
                    textFormat: Text.PlainText
                    color: isKey ? Theme.accent : "white"
                    font.pixelSize: 17
                    font.weight: isKey ? Font.Bold : Font.Normal
                    wrapMode: Text.Wrap
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Press any key to close")
            color: Theme.mutedText
            font.pixelSize: 14
        }
    }
}
