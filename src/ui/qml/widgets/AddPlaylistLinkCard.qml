import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// Shown under an M3U link of the Xtream Codes kind: says so, warns when the password holds
// characters that servers misread inside a link, and offers Xtream Codes login.
Rectangle {
    id: card

    property bool risky: false
    signal switchRequested()

    readonly property color warningColor: "#FFB020"

    implicitHeight: content.implicitHeight + 28
    radius: Theme.cardRadius
    color: Theme.surface
    border.width: 1.5
    border.color: risky ? warningColor : Theme.accent

    // The button goes under the texts, at the end: a long translation never squeezes either.
    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 14
        anchors.bottomMargin: 6
        spacing: 4

        PlainLabel {
            Layout.fillWidth: true
            text: qsTr("This is an Xtream Codes link")
            color: Theme.lightText
            font.pixelSize: 15
            font.bold: true
            wrapMode: Text.Wrap
        }
        PlainLabel {
            objectName: "xtreamLinkHint"
            Layout.fillWidth: true
            text: card.risky
                  ? qsTr("Your password contains + # & or %. Inside a link, servers can misread these characters and refuse the login. Xtream Codes login avoids this problem.")
                  : qsTr("Xtream Codes login uses the same account, loads faster, and adds series seasons and TV guide.")
            color: card.risky ? card.warningColor : Theme.mutedText
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        AddPlaylistTextButton {
            objectName: "switchToXtreamButton"
            Layout.alignment: Qt.AlignRight
            Layout.maximumWidth: content.width
            text: qsTr("Switch to Xtream Codes login")
            onClicked: card.switchRequested()
        }
    }
}
