pragma Singleton
import QtQuick
import Kavrin

// Shared actions that need a dialog or a notice.
QtObject {
    id: common

    // Asks for the parental PIN over `context` (an item of the calling screen). Gives a promise of
    // true exactly when the typed text equals the stored PIN. A wrong PIN, or a cancelled dialog
    // with something typed, shows "Wrong PIN".
    function askParentalPin(context) {
        return new Promise(function (resolve) {
            // Made by file name: a type reference would make this singleton depend on itself.
            const dialog = Qt.createComponent("ParentalPinDialog.qml").createObject(context, { parent: context })
            dialog.finished.connect(function (unlocked, typed) {
                if (!unlocked && typed.length > 0)
                    SnackBar.show(qsTr("Wrong PIN"))
                else if (unlocked)
                    SnackBar.dismiss(qsTr("Wrong PIN"))
                resolve(unlocked)
                dialog.destroy(1000)
            })
            dialog.open()
        })
    }

    // Opens the product website in the browser; says where to go when the system cannot.
    function openWebsite(context) {
        if (!Website.open() && context)
            SnackBar.show(AppScope.fill(qsTr("Open {address} in a web browser."), { address: Website.host }))
    }
}
