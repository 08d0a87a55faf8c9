import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// Why an M3U playlist could not be loaded: the reason, Xtream Codes login when the link allows
// it, and a note the user can send to the provider. Its one action is "Close".
TvDialog {
    id: dialog
    objectName: "m3uErrorDialog"

    property string message
    property bool offerXtream: false
    property string providerNote
    signal switchRequested()
    signal copyRequested()

    title: qsTr("Could not load the playlist")
    width: Math.min(520, (parent ? parent.width : 520) - 48)
    initialFocus: offerXtream ? switchButton : closeButton
    closePolicy: Popup.CloseOnEscape

    // Fills in the failure and shows the dialog.
    function show(text, xtream, note) {
        message = text
        offerXtream = xtream
        providerNote = note
        scroller.contentY = 0
        open()
    }

    contentItem: Flickable {
        id: scroller
        LayoutMirroring.enabled: AppScope.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: Math.min(column.implicitHeight, (dialog.parent ? dialog.parent.height : 600) * 0.6)
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        // Inset on both sides: a focused button grows a little, and the scroll bar has its edge.
        ColumnLayout {
            id: column
            x: scroller.LayoutMirroring.enabled ? 24 : 12
            width: scroller.width - 36
            spacing: 14

            PlainLabel {
                objectName: "m3uErrorMessage"
                Layout.fillWidth: true
                text: dialog.message
                color: Theme.lightText
                font.pixelSize: 15
                wrapMode: Text.Wrap
            }

            GradientButton {
                id: switchButton
                objectName: "dialogSwitchButton"
                visible: dialog.offerXtream
                Layout.fillWidth: true
                label: qsTr("Switch to Xtream Codes login")
                iconName: "swap"
                onTapped: {
                    dialog.close()
                    dialog.switchRequested()
                }
            }
            PlainLabel {
                visible: dialog.offerXtream
                Layout.fillWidth: true
                text: qsTr("Same account, same channels. Works when the provider blocks M3U downloads.")
                color: Theme.mutedText
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }

            Rectangle {
                objectName: "providerNoteBox"
                visible: dialog.providerNote !== ""
                Layout.fillWidth: true
                implicitHeight: noteColumn.implicitHeight + 24
                radius: 12
                color: Theme.background
                border.width: 1
                border.color: Theme.border

                ColumnLayout {
                    id: noteColumn
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        PlainLabel {
                            Layout.fillWidth: true
                            text: qsTr("Note for your provider\n(no link or password inside)")
                            color: Theme.lightText
                            font.pixelSize: 13
                            font.bold: true
                            wrapMode: Text.Wrap
                        }
                        AddPlaylistTextButton {
                            objectName: "copyNoteButton"
                            text: qsTr("Copy")
                            iconName: "copy"
                            onClicked: dialog.copyRequested()
                        }
                    }
                    TextEdit {
                        objectName: "providerNoteText"
                        textFormat: TextEdit.PlainText
                        Layout.fillWidth: true
                        text: dialog.providerNote
                        readOnly: true
                        selectByMouse: true
                        activeFocusOnPress: false
                        wrapMode: TextEdit.Wrap
                        color: Theme.mutedText
                        selectionColor: Theme.accent
                        font.family: Qt.platform.os === "windows" ? "Consolas" : "monospace"
                        font.pixelSize: 12
                        // The note is English whatever the interface language.
                        horizontalAlignment: TextEdit.AlignLeft
                        LayoutMirroring.enabled: false
                    }
                }
            }
        }
    }

    footer: Item {
        implicitHeight: closeButton.implicitHeight + 24
        LayoutMirroring.enabled: AppScope.rtl
        LayoutMirroring.childrenInherit: true
        DialogButton {
            id: closeButton
            objectName: "closeDialogButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Close")
            onClicked: dialog.close()
        }
    }
}
