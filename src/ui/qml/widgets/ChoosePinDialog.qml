import QtQuick
import QtQuick.Controls
import Kavrin

// Asks for a new parental PIN of 4 to 6 digits. "Save" with anything else keeps the dialog
// open. The playlist reloads afterwards whatever the outcome.
TvDialog {
    id: dialog

    property SettingsController controller
    property bool _saved: false

    title: qsTr("Choose a PIN")
    initialFocus: field
    closePolicy: Popup.CloseOnEscape

    onAboutToShow: {
        _saved = false
        field.text = ""
    }
    onClosed: if (!_saved) AppScope.reload()

    function save() {
        const pin = controller.acceptablePin(field.text)
        if (pin === "") {
            // Stays open; back to the field to type it again.
            field.forceActiveFocus(Qt.OtherFocusReason)
            field.selectAll()
            return
        }
        _saved = true
        close()
        controller.setParentalPin(pin).then(function (failure) {
            if (failure !== "")
                SnackBar.show(failure)
        })
    }

    contentItem: AppTextField {
        id: field
        objectName: "newPinField"
        label: qsTr("4–6 digits")
        echoMode: TextInput.Password
        passwordCharacter: "•"
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        maximumLength: 6
        onAccepted: dialog.save()
    }

    // Cancel first, Save last, as in every other dialog (a button box would put Save first).
    footer: Item {
        implicitHeight: buttons.implicitHeight + 32
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            DialogButton {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onClicked: dialog.close()
            }
            DialogButton {
                objectName: "saveButton"
                text: qsTr("Save")
                onClicked: dialog.save()
            }
        }
    }
}
