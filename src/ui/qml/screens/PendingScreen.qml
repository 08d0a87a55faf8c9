import QtQuick
import QtQuick.Controls
import Kavrin

// Stands in for a screen that is not part of this build yet; it names the screen.
Page {
    id: page
    property string screenName
    objectName: screenName
    background: Rectangle { color: Theme.background }

    Column {
        anchors.centerIn: parent
        spacing: 16
        TovraLogo { size: 40; anchors.horizontalCenter: parent.horizontalCenter }
        PlainLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.screenName
            color: Theme.lightText
            font.pixelSize: 22
        }
        PlainLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            text: AppScope.playlistName
            color: Theme.mutedText
        }
    }
}
