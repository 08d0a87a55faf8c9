import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest

UiTestCase {
    id: testCase
    name: "Settings"

    function init() {
        awaitTask(Harness.reset())
    }

    function openSettings() {
        startApp("homeScreen")
        const b = byName("settingsButton")
        console.log("button", b.x, b.y, b.width, b.height, b.visible, screen.objectName, stack.depth)
        mouseClick(b)
        wait(500)
        console.log("after", screen.objectName, stack.depth, stack.busy)
        tryVerify(function () { return screen.objectName === "settingsScreen" && !stack.busy }, 3000)
        return screen
    }

    function test_language() {
        verify(awaitTask(Harness.addPlaylist("Sports", "xtream", { username: "john", status: "Active" })))
        openSettings()
        const same = byName("languageRow")
        const arabic = byName("languageRow_ar")
        compare(same.radio, "on")
        activate(arabic)
        tryVerify(function () { return Harness.storedLanguage() === "ar" })
        const c = byName("settingsController", screen)
        console.log("lang", c.language, arabic.radio, arabic.modelData.code)
        tryCompare(arabic, "radio", "on")
        compare(same.radio, "off")
    }
}
