import QtQuick
import QtQuick.Controls
import Kavrin

// Asks for the parental PIN. `finished(unlocked, typed)` comes once, however the dialog closes.
// Open it through Common.askParentalPin.
TvDialog {
    id: dialog

    property bool _done: false
    signal finished(bool unlocked, string typed)

    title: qsTr("Parental lock")
    initialFocus: field
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function finish(unlocked) {
        if (_done)
            return
        _done = true
        close()
        finished(unlocked, field.text)
    }

    contentItem: AppTextField {
        id: field
        objectName: "pinField"
        label: qsTr("PIN")
        echoMode: TextInput.Password
        passwordCharacter: "•"
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        maximumLength: 6
        onAccepted: dialog.finish(AppScope.checkParentalPin(text))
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
            objectName: "unlockButton"
            text: qsTr("Unlock")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    onAccepted: finish(AppScope.checkParentalPin(field.text))
    onRejected: finish(false)
    onClosed: finish(false)
}
