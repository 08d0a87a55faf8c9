import QtQuick
import QtTest
import Kavrin
import KavrinTest

// The parental lock turned on in Settings with a new PIN: the adult category of Live TV then
// asks for it, refuses a wrong one and opens with the right one.
JourneyCase {
    name: "ParentalPinJourney"
    journeyName: "pin"

    function test_lockedCategoryAsksForThePin() {
        startJourney()
        addXtreamAccount()

        openFromHome("settingsButton", "settingsScreen")
        moveTo(Qt.Key_Down, "parentalRow", 40)
        keyClick(Qt.Key_Return)
        tryVerify(function () { return focusName() === "newPinField" }, 5000, "the new PIN's field takes the focus")
        type("2468")
        shot("choose_pin")
        keyClick(Qt.Key_Return)
        tryVerify(function () { return Harness.parentalPin() === "2468" }, 10000, "the PIN is stored")
        tryVerify(function () { return byName("parentalSwitch", screen).checked }, 5000)
        waitForScreen("settingsScreen")
        compare(focusName(), "parentalRow")

        backTo("homeScreen")
        openFromHome("liveTile", "liveScreen")
        const catalog = byName("catalog", screen)
        waitUntilLoaded(catalog, ["category___all__", "category_8"])
        tryVerify(function () { return focusName() === "channel_0" }, 5000, "the first channel has the focus")
        toCategoryAll()
        moveTo(Qt.Key_Down, "category_8")
        compare(byName("category_8", screen).locked, true)

        keyClick(Qt.Key_Return)
        tryVerify(function () { return focusName() === "pinField" }, 5000, "the PIN dialog asks")
        type("1111")
        keyClick(Qt.Key_Return)
        waitForSnack("Wrong PIN")
        verify(catalog.selectedCategoryId !== "8", "a wrong PIN keeps the category shut")
        tryVerify(function () { return focusName() === "category_8" }, 5000, "the focus is back on the category")

        keyClick(Qt.Key_Return)
        tryVerify(function () { return focusName() === "pinField" }, 5000, "the PIN dialog asks again")
        type("2468")
        shot("pin_dialog")
        keyClick(Qt.Key_Return)
        tryVerify(function () { return catalog.selectedCategoryId === "8" }, 5000, "the right PIN opens it")
        tryVerify(function () { return catalog.items.count === 2 }, 5000)
        shot("unlocked")
    }
}
