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

    // Seconds to wait after too many wrong PINs; nothing can be tried meanwhile.
    property int wait: AppScope.parentalPinWait()
    Timer {
        running: dialog.visible && dialog.wait > 0
        interval: 250
        repeat: true
        onTriggered: dialog.wait = AppScope.parentalPinWait()
    }

    function tryPin() {
        if (wait === 0)
            finish(AppScope.checkParentalPin(field.text))
    }

    contentItem: Column {
        spacing: 8
        AppTextField {
            id: field
            objectName: "pinField"
            width: parent.width
            label: qsTr("PIN")
            enabled: dialog.wait === 0
            echoMode: TextInput.Password
            passwordCharacter: "•"
            inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            maximumLength: 6
            onAccepted: dialog.tryPin()
        }
        PlainLabel {
            objectName: "pinWaitText"
            width: parent.width
            visible: dialog.wait > 0
            text: AppScope.fill(qsTr("Too many wrong PINs. Try again in {n} s."), { n: dialog.wait })
            color: Theme.mutedText
            wrapMode: Text.Wrap
        }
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
            enabled: dialog.wait === 0
            text: qsTr("Unlock")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    onAccepted: tryPin()
    onRejected: finish(false)
    onClosed: finish(false)
}
