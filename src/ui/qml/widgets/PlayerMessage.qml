import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// What the player says over the video, above the centre buttons so that it never covers
// them: the error with Retry, "Reconnecting…", the next-episode countdown, and the end of a
// film. The first button of each takes the focus when it appears.
Item {
    id: message
    required property PlayerController player

    signal back()

    // The buttons the arrows move between, with the controls'.
    readonly property var buttons: [retry, playNow, cancelNext, watchAgain, endBack]

    implicitWidth: Math.max(error.implicitWidth, reconnecting.implicitWidth, countdown.implicitWidth, end.implicitWidth)
    implicitHeight: Math.max(error.implicitHeight, reconnecting.implicitHeight, countdown.implicitHeight, end.implicitHeight)

    ColumnLayout {
        id: error
        objectName: "error"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        visible: message.player.failed
        spacing: 14
        onVisibleChanged: if (visible) retry.forceActiveFocus()

        PlayerIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "error"
            color: Theme.accent
            size: 44
        }
        MessageText { text: qsTr("This stream could not be played.") }
        PlayerTextButton {
            id: retry
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            primary: true
            iconName: "refresh"
            text: qsTr("Retry")
            onClicked: message.player.open()
        }
    }

    ColumnLayout {
        id: reconnecting
        objectName: "reconnecting"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        visible: message.player.reconnecting && !message.player.failed
        spacing: 12
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: reconnecting.visible
        }
        MessageText { text: qsTr("Reconnecting…") }
    }

    ColumnLayout {
        id: countdown
        objectName: "nextEpisode"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        visible: message.player.nextEpisodeIn > 0
        spacing: 14
        onVisibleChanged: if (visible) playNow.forceActiveFocus()

        MessageText {
            objectName: "nextEpisodeText"
            text: AppScope.fill(qsTr("Next episode in {seconds} s"), { seconds: message.player.nextEpisodeIn })
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 16
            PlayerTextButton {
                id: playNow
                objectName: "playNowButton"
                primary: true
                iconName: "play"
                text: qsTr("Play now")
                onClicked: message.player.playNextNow()
            }
            PlayerTextButton {
                id: cancelNext
                objectName: "cancelNextButton"
                text: qsTr("Cancel")
                onClicked: message.player.cancelNextEpisode()
            }
        }
    }

    ColumnLayout {
        id: end
        objectName: "ended"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        visible: message.player.ended
        spacing: 14
        onVisibleChanged: if (visible) watchAgain.forceActiveFocus()

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 16
            PlayerTextButton {
                id: watchAgain
                objectName: "watchAgainButton"
                primary: true
                iconName: "refresh"
                text: qsTr("Watch again")
                onClicked: message.player.watchAgain()
            }
            PlayerTextButton {
                id: endBack
                objectName: "endBackButton"
                iconName: "back"
                text: qsTr("Back")
                onClicked: message.back()
            }
        }
    }

    component MessageText: Text {
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: 600
        color: "white"
        font.pixelSize: 20
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        style: Text.Outline
        styleColor: "#80000000"
    }
}
