import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest

// The shared widgets: TvTap, GradientButton, Artwork, ErrorRetry, SearchField, the snack bar,
// the parental-PIN dialog and the website action.
UiTestCase {
    id: testCase
    name: "Widgets"
    width: 800
    height: 600

    Component {
        id: sceneComponent
        Rectangle {
            id: scene
            anchors.fill: parent
            color: Theme.background
            property int taps: 0
            property int longPresses: 0
            property int buttonTaps: 0
            property alias first: first
            property alias second: second
            property alias button: button

            TvTap {
                id: first
                objectName: "first"
                x: 40
                y: 40
                width: 200
                height: 120
                radius: 24
                onTapped: scene.taps++
                onLongPressed: scene.longPresses++
                Rectangle { anchors.fill: parent; radius: 24; color: Theme.surface }
            }
            TvTap {
                id: second
                x: 300
                y: 40
                width: 200
                height: 120
                Rectangle { anchors.fill: parent; color: Theme.surface }
            }
            GradientButton {
                id: button
                x: 40
                y: 220
                width: 460
                label: "Connect"
                iconName: "check"
                onTapped: scene.buttonTaps++
            }
            SnackBarView {}
        }
    }

    // Screens are focus scopes (Page is one): a page that comes back gives focus to the item
    // that had it.
    Component {
        id: pageComponent
        FocusScope {
            property alias tile: tile
            TvTap {
                id: tile
                autofocus: true
                width: 100
                height: 100
            }
        }
    }

    Component {
        id: lateTile
        TvTap {
            autofocus: true
            width: 50
            height: 50
        }
    }

    Component {
        id: stackComponent
        StackView {
            anchors.fill: parent
        }
    }

    property Item scene

    function init() {
        awaitTask(Harness.reset())
        scene = createTemporaryObject(sceneComponent, testCase.parent)
        app = scene
    }

    function touch(item) {
        const sequence = touchEvent(item)
        sequence.press(0, item, 5, 5).commit()
        sequence.release(0, item, 5, 5).commit()
    }

    function frameOf(tap) {
        return findChild(tap, "tv-focus-frame")
    }

    function test_frameShowsWithKeysAndHidesOnTouch() {
        touch(scene) // touch-style highlight, keys not in use
        verify(!TvNavigation.focusVisible)
        scene.first.forceActiveFocus()
        verify(scene.first.activeFocus)
        compare(frameOf(scene.first).border.color, Qt.rgba(0, 0, 0, 0))
        compare(scene.first.scale, 1.0)

        keyClick(Qt.Key_Shift) // any key press counts
        verify(TvNavigation.active)
        compare(frameOf(scene.first).border.color, Qt.rgba(1, 1, 1, 1))
        tryCompare(scene.first, "scale", 1.04, 1000)

        // A touch hides the frame; the focus stays where it was.
        touch(scene.second)
        verify(!TvNavigation.active)
        verify(scene.first.activeFocus)
        compare(frameOf(scene.first).border.color, Qt.rgba(0, 0, 0, 0))
        tryCompare(scene.first, "scale", 1.0, 1000)

        // With a mouse, the keyboard-style highlight shows the frame of a focused element.
        mouseClick(scene, 700, 500)
        verify(!TvNavigation.active)
        compare(frameOf(scene.first).border.color, Qt.rgba(1, 1, 1, 1))
        verify(!scene.second.activeFocus, "a click does not move focus to a tile")
        screenshot("widgets_focus")
    }

    function test_activation() {
        scene.first.forceActiveFocus()
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter)
        keyClick(Qt.Key_Space)
        compare(scene.taps, 3)
        mouseClick(scene.first)
        compare(scene.taps, 4)
        mousePress(scene.first)
        wait(1200)
        mouseRelease(scene.first)
        compare(scene.longPresses, 1)
        compare(scene.taps, 4, "a long press is not also a tap")

        keyClick(Qt.Key_Right)
        verify(scene.second.activeFocus)
        keyClick(Qt.Key_Left)
        verify(scene.first.activeFocus)
    }

    function test_autofocusOnlyOnTheTopScreen() {
        const stack = createTemporaryObject(stackComponent, scene)
        const below = stack.push(pageComponent, {}, StackView.Immediate)
        tryVerify(function () { return below.tile.activeFocus })
        const above = stack.push(pageComponent, {}, StackView.Immediate)
        tryVerify(function () { return above.tile.activeFocus })

        // A tile that appears on the covered screen does not take focus back.
        const late = lateTile.createObject(below)
        wait(100)
        verify(!late.activeFocus)
        verify(above.tile.activeFocus)

        // Closing the page returns focus where it was.
        stack.pop(StackView.Immediate)
        tryVerify(function () { return below.tile.activeFocus })
    }

    function test_busyButtonKeepsFocusButIgnoresActivation() {
        const button = scene.button
        button.forceActiveFocus()
        keyClick(Qt.Key_Shift)
        keyClick(Qt.Key_Return)
        compare(scene.buttonTaps, 1)

        button.busy = true
        verify(button.activeFocus)
        compare(frameOf(button).border.color, Qt.rgba(1, 1, 1, 1))
        compare(button.opacity, 0.6)
        keyClick(Qt.Key_Return)
        mouseClick(button)
        compare(scene.buttonTaps, 1)
        screenshot("widgets_busy_button")

        button.busy = false
        keyClick(Qt.Key_Return)
        compare(scene.buttonTaps, 2)
    }

    Component {
        id: artworkComponent
        Artwork {
            width: 120
            height: 180
            placeholderIcon: "movie"
        }
    }

    function test_artworkLoadsOnlyWebLinks_data() {
        return [
            { tag: "ftp link", url: "ftp://example.com/poster.png" },
            { tag: "relative path", url: "images/poster.png" },
            { tag: "file link", url: "file:///etc/hostname" },
            { tag: "empty", url: "" }
        ]
    }
    function test_artworkLoadsOnlyWebLinks(data) {
        const artwork = createTemporaryObject(artworkComponent, scene, { url: data.url })
        const image = findChild(artwork, "artworkImage")
        compare(image.source.toString(), "", "never tries to load it")
        verify(byName("artworkPlaceholder", artwork).visible)
    }

    function test_artworkShowsThePlaceholderUntilLoadedAndOnFailure() {
        ignoreWarning(new RegExp("Connection refused"))
        const broken = createTemporaryObject(artworkComponent, scene, { url: "http://127.0.0.1:9/none.png" })
        const brokenImage = findChild(broken, "artworkImage")
        tryCompare(brokenImage, "status", Image.Error, 5000)
        verify(byName("artworkPlaceholder", broken).visible)

        const poster = createTemporaryObject(artworkComponent, scene, { url: Harness.imageUrl() })
        verify(byName("artworkPlaceholder", poster).visible)
        tryCompare(poster, "ready", true, 5000)
        verify(!byName("artworkPlaceholder", poster).visible)
    }

    Component {
        id: errorComponent
        ErrorRetry {
            anchors.fill: parent
            property int retries: 0
            message: "Could not reach the server. Check your internet connection."
            onRetry: retries++
        }
    }

    function test_errorRetry() {
        const panel = createTemporaryObject(errorComponent, scene)
        const button = byName("retryButton", panel)
        mouseClick(button)
        compare(panel.retries, 1)
        panel.focusRetry()
        keyClick(Qt.Key_Return)
        compare(panel.retries, 2)
        compare(button.text, qsTr("Retry"))
        screenshot("widgets_error_retry")
    }

    Component {
        id: searchComponent
        SearchField {
            width: 300
            hint: "Search channels"
            property var seen: []
            onSearchChanged: function (text) { seen.push(text) }
        }
    }

    function test_searchFieldReportsEveryChange() {
        const field = createTemporaryObject(searchComponent, scene)
        compare(field.height, 46)
        field.forceActiveFocus()
        keyClick("b")
        keyClick("b")
        keyClick("c")
        keyClick(Qt.Key_Backspace)
        compare(field.seen, ["b", "bb", "bbc", "bb"])
    }

    function test_snackBarShowsTheLatestNotice() {
        SnackBar.show("First")
        tryCompare(findChild(scene, "snackBar"), "opacity", 1, 1000)
        compare(snackText(), "First")
        SnackBar.show("Second")
        compare(snackText(), "Second")
    }

    // ---- Parental PIN dialog

    function pinField() {
        return findChild(scene, "pinField")
    }

    function askPin() {
        let result
        let done = false
        Common.askParentalPin(scene).then(function (unlocked) {
            result = unlocked
            done = true
        })
        tryVerify(function () { return pinField() && pinField().activeFocus }, 2000)
        return {
            result: function () {
                tryVerify(function () { return done }, 2000)
                return result
            }
        }
    }

    function test_pinIsComparedAsText() {
        awaitTask(Harness.setParentalPin("0123"))

        let ask = askPin()
        compare(pinField().echoMode, TextInput.Password)
        type("123")
        screenshot("widgets_pin_dialog")
        mouseClick(findChild(scene, "unlockButton"))
        compare(ask.result(), false)
        compare(snackText(), qsTr("Wrong PIN"))

        SnackBar.show("")
        ask = askPin()
        type("0123")
        keyClick(Qt.Key_Return)
        compare(ask.result(), true)
        compare(snackText(), "")
    }

    function test_cancellingSaysWrongPinOnlyWhenSomethingWasTyped() {
        awaitTask(Harness.setParentalPin("4321"))
        scene.second.forceActiveFocus()

        let ask = askPin()
        type("1")
        mouseClick(findChild(scene, "cancelButton"))
        compare(ask.result(), false)
        compare(snackText(), qsTr("Wrong PIN"))
        tryVerify(function () { return scene.second.activeFocus }, 2000, "focus returns where it was")

        SnackBar.show("")
        ask = askPin()
        mouseClick(findChild(scene, "cancelButton"))
        compare(ask.result(), false)
        compare(snackText(), "")

        // Escape dismisses it: not unlocked. The field takes at most six characters.
        ask = askPin()
        type("43210000")
        compare(pinField().text, "432100")
        keyClick(Qt.Key_Escape)
        compare(ask.result(), false)
        compare(snackText(), qsTr("Wrong PIN"))
    }

    function test_rightPinTakesWrongPinAway() {
        awaitTask(Harness.setParentalPin("1357"))
        let ask = askPin()
        type("7531")
        keyClick(Qt.Key_Return)
        compare(ask.result(), false)
        compare(snackText(), qsTr("Wrong PIN"))

        ask = askPin()
        type("1357")
        keyClick(Qt.Key_Return)
        compare(ask.result(), true)
        tryVerify(function () { return snackText() === "" }, 1000, "still showing: " + snackText())
    }

    function test_dialogButtonsWorkFromTheKeys() {
        awaitTask(Harness.setParentalPin("2468"))
        const ask = askPin()
        type("2468")
        keyClick(Qt.Key_Down)   // from the field to the buttons
        keyClick(Qt.Key_Right)  // Cancel -> Unlock
        verify(findChild(scene, "unlockButton").activeFocus)
        keyClick(Qt.Key_Return)
        compare(ask.result(), true)
    }

    // ---- Website

    function test_openWebsite() {
        Harness.captureLinks(true)
        Common.openWebsite(scene)
        compare(Harness.openedLinks.length, 1)
        compare(Harness.openedLinks[0].replace(/\/$/, ""), Website.address.replace(/\/$/, ""))
        compare(snackText(), "")

        // No browser on this system: the notice names the website.
        Harness.captureLinks(false)
        Common.openWebsite(scene)
        compare(snackText(), AppScope.fill(qsTr("Open {address} in a web browser."), { address: Website.host }))
        verify(snackText().indexOf(Website.host) > 0)
    }
}
