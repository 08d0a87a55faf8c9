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
        if (pin === "")
            return
        _saved = true
        close()
        controller.setParentalPin(pin)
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

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        background: null
        padding: 16
        DialogButton {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        DialogButton {
            objectName: "saveButton"
            text: qsTr("Save")
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: dialog.save()
        }
    }
}
