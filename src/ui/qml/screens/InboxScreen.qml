import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// "Add from website": where to go, this device's ID and a code, then the playlist arrives by itself.
Page {
    id: page
    objectName: "inboxScreen"

    // Registration starts once the screen has been drawn.
    property bool started: false
    readonly property string monospace: Qt.platform.os === "windows" ? "Consolas" : "monospace"

    background: Rectangle { color: Theme.background }

    header: AppBar {
        title: qsTr("Add from website")
        onBackRequested: page.StackView.view.pop()
    }

    InboxController {
        id: controller
        objectName: "inboxController"
        onPlaylistConnected: page.StackView.view.replace(null, "HomeScreen.qml")
        onLoadFailed: function (message) {
            failureDialog.message = message
            failureDialog.open()
        }
    }

    Connections {
        target: page.Window.window
        enabled: !page.started
        function onFrameSwapped() {
            page.started = true
            controller.registerDevice()
        }
    }

    Flickable {
        id: flickable
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 48
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Loader {
            id: content
            objectName: "inboxContent"
            y: 24
            width: Math.min(560, flickable.width - 48)
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: controller.receivedName !== "" ? receivingView
                           : controller.offer.length > 0 ? offerView
                           : controller.failed ? failedView
                           : controller.code === "" ? registeringView
                           : codeView
        }
    }

    Component {
        id: failedView
        ColumnLayout {
            objectName: "inboxFailed"
            spacing: 16
            AppIcon {
                name: "wifi_off"
                color: Theme.mutedText
                Layout.preferredWidth: 56
                Layout.preferredHeight: 56
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 32
            }
            PlainLabel {
                text: qsTr("Could not reach the server. Check your internet connection.")
                color: Theme.lightText
                font.pixelSize: 16
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            GradientButton {
                objectName: "retryButton"
                iconName: "refresh"
                label: qsTr("Retry")
                autofocus: true
                Layout.alignment: Qt.AlignHCenter
                onTapped: controller.registerDevice()
            }
        }
    }

    Component {
        id: registeringView
        Item {
            objectName: "inboxRegistering"
            implicitHeight: 200
            BusyIndicator { anchors.centerIn: parent; running: true }
        }
    }

    Component {
        id: codeView
        ColumnLayout {
            objectName: "inboxCode"
            spacing: 14
            Step { number: 1; text: qsTr("On your phone or computer, open:") }
            Value {
                objectName: "uploadAddress"
                value: controller.uploadAddress
                pixelSize: 24
                valueColor: Theme.accent
            }
            Step { number: 2; text: qsTr("Enter this Device ID and code:"); Layout.topMargin: 8 }
            Value {
                objectName: "deviceId"
                caption: qsTr("Device ID")
                value: controller.deviceId !== "" ? controller.deviceId : "-"
                pixelSize: 22
            }
            Value {
                objectName: "code"
                caption: qsTr("Code")
                value: controller.spacedCode
                pixelSize: 40
                letterSpacing: 8
            }
            Step { number: 3; text: qsTr("Your playlist appears here by itself in a few seconds."); Layout.topMargin: 8 }
            RowLayout {
                spacing: 10
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                BusyIndicator {
                    running: true
                    padding: 0
                    Layout.preferredWidth: 22
                    Layout.preferredHeight: 22
                }
                PlainLabel {
                    text: qsTr("Waiting for your playlist…")
                    color: Theme.lightText
                }
            }
            PlainLabel {
                text: qsTr("Your playlist is encrypted on the website and only this device can open it.")
                color: Theme.mutedText
                font.pixelSize: 12
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
        }
    }

    // Whoever has the code can send a playlist: it is added only when the user says so.
    Component {
        id: offerView
        ColumnLayout {
            objectName: "inboxOffer"
            spacing: 14
            PlainLabel {
                text: qsTr("Received from the website")
                color: Theme.lightText
                font.pixelSize: 18
                font.bold: true
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
            }
            Repeater {
                model: controller.offer
                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    objectName: "offered_" + index
                    Layout.fillWidth: true
                    implicitHeight: offered.implicitHeight + 24
                    radius: Theme.cardRadius
                    color: Theme.surface
                    border.width: 1
                    border.color: Theme.border
                    Column {
                        id: offered
                        anchors.centerIn: parent
                        width: parent.width - 24
                        spacing: 2
                        PlainLabel {
                            objectName: "offeredName"
                            width: parent.width
                            text: modelData.name
                            color: Theme.lightText
                            font.pixelSize: 16
                            font.bold: true
                            elide: Text.ElideRight
                        }
                        PlainLabel {
                            objectName: "offeredHost"
                            width: parent.width
                            text: modelData.host
                            color: Theme.mutedText
                            elide: Text.ElideRight
                        }
                    }
                }
            }
            PlainLabel {
                text: qsTr("Add it only if you sent it yourself.")
                color: Theme.mutedText
                font.pixelSize: 13
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 12
                Layout.alignment: Qt.AlignHCenter
                OutlinedButton {
                    objectName: "declineOfferButton"
                    text: qsTr("Cancel")
                    onClicked: controller.declineOffer()
                }
                GradientButton {
                    objectName: "acceptOfferButton"
                    label: qsTr("Add playlist")
                    autofocus: true
                    onTapped: controller.acceptOffer()
                }
            }
        }
    }

    Component {
        id: receivingView
        ColumnLayout {
            objectName: "inboxReceiving"
            spacing: 16
            BusyIndicator {
                running: true
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 48
            }
            PlainLabel {
                text: AppScope.fill(qsTr("Playlist received: {name}. Loading…"), { name: controller.receivedName })
                color: Theme.lightText
                font.pixelSize: 16
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
        }
    }

    // A numbered step: the number in an accent circle, the text in bold beside it.
    component Step: RowLayout {
        id: step
        property int number
        property string text
        spacing: 12
        Layout.fillWidth: true
        Rectangle {
            width: 28
            height: 28
            radius: 14
            color: Theme.accent
            PlainLabel {
                anchors.centerIn: parent
                text: step.number
                color: "white"
                font.bold: true
            }
        }
        PlainLabel {
            text: step.text
            color: Theme.lightText
            font.pixelSize: 16
            font.bold: true
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    // A framed value the user can select and copy; always left to right, also in Arabic.
    component Value: Rectangle {
        id: box
        property string caption
        property string value
        property int pixelSize: 20
        property real letterSpacing: 0
        property color valueColor: Theme.lightText

        Layout.fillWidth: true
        implicitHeight: valueColumn.implicitHeight + 24
        radius: Theme.cardRadius
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        Column {
            id: valueColumn
            anchors.centerIn: parent
            width: parent.width - 24
            spacing: 4
            PlainLabel {
                visible: box.caption !== ""
                text: box.caption
                color: Theme.mutedText
                font.pixelSize: 12
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
            }
            TextEdit {
                objectName: "valueText"
                textFormat: TextEdit.PlainText
                text: box.value
                readOnly: true
                selectByMouse: true
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAnywhere
                color: box.valueColor
                selectionColor: Theme.secondary
                font.family: page.monospace
                font.pixelSize: box.pixelSize
                font.bold: true
                font.letterSpacing: box.letterSpacing
            }
        }
    }

    TvDialog {
        id: failureDialog
        objectName: "loadFailureDialog"
        property string message
        title: qsTr("Could not load the playlist")
        initialFocus: closeButton
        closePolicy: Popup.CloseOnEscape
        onClosed: controller.registerDevice()

        contentItem: PlainLabel {
            objectName: "loadFailureText"
            text: failureDialog.message
            color: Theme.lightText
            wrapMode: Text.Wrap
        }

        footer: DialogButtonBox {
            alignment: Qt.AlignRight
            background: null
            padding: 16
            DialogButton {
                id: closeButton
                objectName: "closeButton"
                text: qsTr("Close")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
}
