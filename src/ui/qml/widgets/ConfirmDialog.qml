import QtQuick
import QtQuick.Controls
import Kavrin

// A yes-or-no question. "Cancel" has the focus when it opens, so that OK pressed by habit
// changes nothing; `confirmed` comes only from the other button.
TvDialog {
    id: dialog

    property string text
    property string confirmText
    signal confirmed()

    initialFocus: cancelButton
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // No room is kept for a question without text ("Exit?").
    contentItem: Item {
        implicitHeight: dialog.text !== "" ? message.implicitHeight : 0
        PlainLabel {
            id: message
            objectName: "confirmText"
            width: parent.width
            visible: dialog.text !== ""
            text: dialog.text
            color: Theme.mutedText
            font.pixelSize: 15
            wrapMode: Text.Wrap
        }
    }

    // Cancel first, the action last, as in every other dialog; mirrored in Arabic (a popup does
    // not inherit the window's mirroring).
    footer: Item {
        LayoutMirroring.enabled: AppScope.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: buttons.implicitHeight + 32
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            DialogButton {
                id: cancelButton
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onClicked: dialog.close()
            }
            DialogButton {
                objectName: "confirmButton"
                text: dialog.confirmText
                onClicked: {
                    dialog.close()
                    dialog.confirmed()
                }
            }
        }
    }
}
