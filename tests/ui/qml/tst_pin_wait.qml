import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest

// After five wrong PINs the dialog makes the next try wait and says how long. In a file of its
// own: the wait lasts for the rest of the run.
UiTestCase {
    id: testCase
    name: "PinWait"
    width: 800
    height: 600

    Component {
        id: sceneComponent
        Rectangle {
            anchors.fill: parent
            color: Theme.background
        }
    }

    property Item scene

    function init() {
        awaitTask(Harness.setParentalPin("2468"))
        scene = createTemporaryObject(sceneComponent, testCase.parent)
        app = scene
    }

    function tryPin(pin) {
        let done = false
        let result
        Common.askParentalPin(scene).then(function (unlocked) {
            result = unlocked
            done = true
        })
        tryVerify(function () { return findChild(scene, "pinField") && findChild(scene, "pinField").visible }, 2000)
        const field = findChild(scene, "pinField")
        if (!field.enabled)
            return { waiting: true, dialogText: findChild(scene, "pinWaitText").text }
        field.forceActiveFocus()
        type(pin)
        keyClick(Qt.Key_Return)
        tryVerify(function () { return done }, 2000)
        // The dialog goes a moment later; the next try must find its own.
        tryVerify(function () { return findChild(scene, "pinField") === null }, 3000)
        return { waiting: false, unlocked: result }
    }

    function test_fiveWrongPinsMakeTheNextTryWait() {
        for (let i = 0; i < 5; ++i)
            compare(tryPin("1111").unlocked, false)
        const blocked = tryPin("2468")
        verify(blocked.waiting, "the field takes nothing while the wait runs")
        // 30 s, counting down
        verify(/^Too many wrong PINs\. Try again in (30|2\d) s\.$/.test(blocked.dialogText), blocked.dialogText)
        verify(!findChild(scene, "unlockButton").enabled)
        screenshot("pin_wait")
        keyClick(Qt.Key_Escape)
        verify(AppScope.parentalPinWait() > 25)
    }
}
