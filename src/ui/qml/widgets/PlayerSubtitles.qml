import QtQuick

// The current subtitle, drawn by the player itself (the engine draws none).
Item {
    id: subtitles
    property string text
    property int fontSize: 30
    // Raised while the controls are shown, so that it never covers them.
    property int bottomMargin: 24

    anchors.fill: parent

    Rectangle {
        objectName: "subtitleBox"
        visible: subtitles.text.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: subtitles.bottomMargin
        Behavior on anchors.bottomMargin { NumberAnimation { duration: 250 } }
        width: Math.min(line.implicitWidth, subtitles.width - 32) + 16
        height: line.implicitHeight + 8
        radius: 4
        color: "#99000000"

        Text {
            id: line
            objectName: "subtitleText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, subtitles.width - 32)
            text: subtitles.text
            color: "white"
            font.pixelSize: subtitles.fontSize
            lineHeight: 1.3
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
        }
    }
}
