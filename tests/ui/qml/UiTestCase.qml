import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Kavrin
import KavrinTest

// A test case over the application root: helpers to wait for tasks and promises, start the app,
// find items and save screenshots.
TestCase {
    id: testCase

    width: 1280
    height: 800
    when: windowShown

    property Item app
    readonly property StackView stack: app ? findChild(app, "rootStack") : null
    readonly property Item screen: stack ? stack.currentItem : null

    Material.theme: Material.Dark
    Material.accent: Theme.accent

    Component {
        id: appComponent
        Item {
            anchors.fill: parent
            LayoutMirroring.enabled: AppScope.rtl
            LayoutMirroring.childrenInherit: true
            AppRoot {
                anchors.fill: parent
                focus: true
            }
        }
    }

    // Waits for a QmlTask or a promise and gives its result.
    function awaitTask(task, timeout) {
        let done = false
        let value
        task.then(function (result) {
            value = result
            done = true
        })
        tryVerify(function () { return done }, timeout || 10000)
        return value
    }

    // Starts the application root (it begins with the splash screen).
    function createApp() {
        // A test case itself is never shown: the app goes beside it, into the window.
        app = createTemporaryObject(appComponent, testCase.parent)
        verify(app)
        app.forceActiveFocus()
        return app
    }

    // Starts the application root and waits until the splash screen has led on.
    function startApp(expectedScreen) {
        createApp()
        tryVerify(function () { return screen && screen.objectName === expectedScreen }, 5000, "screen " + (screen ? screen.objectName : "none"))
        tryVerify(function () { return !stack.busy }, 2000)
        return app
    }

    function byName(name, root) {
        const item = findChild(root || app, name)
        verify(item, "no item named " + name)
        return item
    }

    // Scrolls the item into view and clicks it.
    function click(item) {
        TvNavigation.ensureVisible(item)
        wait(20)
        mouseClick(item)
    }

    // Focuses the item as the arrow keys would and presses Enter on it.
    function activate(item) {
        item.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
    }

    function focused() {
        return TvNavigation.focusedItem(testCase)
    }

    // Types into the focused field, one key per character.
    function type(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    // Presses `key` until `done` holds, at most `limit` times.
    function pressUntil(key, done, limit) {
        for (let i = 0; i < (limit || 20) && !done(); ++i)
            keyClick(key)
        verify(done(), "not reached with key " + key + "; focus on " + (focused() ? focused().objectName : "nothing"))
    }

    function snackText() {
        const bar = findChild(app, "snackBar")
        return bar && bar.open ? bar.text : ""
    }

    function waitForSnack(text) {
        tryVerify(function () { return snackText() === text }, 3000, "notice: " + snackText())
    }

    // The texts in the window that hold "<" and would be read as markup. Run over screens filled
    // with tagged names, it finds every element that shows data without the plain format,
    // the controls' own labels included.
    function markupTexts() {
        const found = []
        const visit = function (item) {
            if (item.textFormat !== undefined && typeof item.text === "string" && item.text.indexOf("<") >= 0
                    && item.textFormat !== Text.PlainText)
                found.push((item.objectName || String(item)) + ": " + item.text)
            for (let i = 0; i < item.children.length; ++i)
                visit(item.children[i])
        }
        visit(app.Window.contentItem)
        return found
    }

    function verifyPlainText() {
        const found = markupTexts()
        verify(found.length === 0, "shown as markup: " + found.join("; "))
    }

    function screenshot(name) {
        wait(250) // let animations settle
        verify(Harness.saveScreenshot(testCase, name))
    }

    function openScreen(fileName, properties) {
        stack.push(fileName.indexOf(":") >= 0 ? fileName : "qrc:/Kavrin/qml/screens/" + fileName, properties || {})
        tryVerify(function () { return !stack.busy }, 2000)
        return stack.currentItem
    }
}
