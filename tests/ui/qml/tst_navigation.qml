import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest

// Arrow keys, Enter and Escape alone: focus moves to the nearest item in the key's direction,
// stays inside the current screen or dialog, scrolls into view, and never gets lost.
UiTestCase {
    id: testCase
    name: "Navigation"
    width: 800
    height: 600

    Component {
        id: screenComponent
        FocusScope {
            id: screen
            anchors.fill: parent
            property int clicks: 0
            property alias list: list
            property alias button: button
            property alias field: field

            TvTap { objectName: "topLeft"; x: 20; y: 20; width: 150; height: 80 }
            TvTap { objectName: "topRight"; x: 200; y: 20; width: 150; height: 80 }
            AppTextField { id: field; objectName: "field"; x: 20; y: 120; width: 330; label: "Name" }
            Button {
                id: button
                objectName: "button"
                x: 20
                y: 200
                text: "Standard button"
                onClicked: screen.clicks++
            }
            Flickable {
                id: list
                x: 400
                y: 20
                width: 300
                height: 300
                clip: true
                contentHeight: column.height
                Column {
                    id: column
                    spacing: 10
                    Repeater {
                        model: 12
                        TvTap {
                            required property int index
                            objectName: "row" + index
                            width: 300
                            height: 60
                            grows: false
                        }
                    }
                }
            }
            TvDialog {
                id: dialog
                objectName: "dialog"
                title: "Question"
                initialFocus: yes
                contentItem: Row {
                    spacing: 12
                    DialogButton { id: no; objectName: "no"; text: "No" }
                    DialogButton { id: yes; objectName: "yes"; text: "Yes" }
                }
            }
        }
    }

    // A field over two groups of results whose rows change as one types, like a search.
    Component {
        id: resultsComponent
        FocusScope {
            anchors.fill: parent
            property alias field: field
            property alias first: firstModel
            property alias second: secondModel
            AppTextField { id: field; objectName: "field"; x: 20; y: 20; width: 300; label: "Find" }
            Column {
                y: 100
                width: 600
                spacing: 10
                Repeater {
                    model: [firstModel, secondModel]
                    ListView {
                        required property var modelData
                        required property int index
                        readonly property int group: index
                        visible: count > 0
                        width: 600
                        height: 60
                        orientation: ListView.Horizontal
                        model: modelData
                        delegate: TvTap {
                            required property int index
                            objectName: "group" + group + "_" + index
                            width: 100
                            height: 60
                        }
                    }
                }
            }
            ListModel {
                id: firstModel
                ListElement { n: 0 }
                ListElement { n: 1 }
            }
            ListModel { id: secondModel }
        }
    }

    property Item scene

    function init() {
        scene = createTemporaryObject(screenComponent, testCase.parent)
        app = scene
        scene.forceActiveFocus()
    }

    function test_arrowsMoveToTheNearestItem() {
        // Nothing focused yet: the first key focuses the first item in reading order.
        keyClick(Qt.Key_Down)
        compare(focused().objectName, "topLeft")
        keyClick(Qt.Key_Right)
        compare(focused().objectName, "topRight")
        keyClick(Qt.Key_Right)
        compare(focused().objectName, "row0", "the list beside")
        keyClick(Qt.Key_Left)
        compare(focused().objectName, "topRight")
        keyClick(Qt.Key_Down)
        compare(focused().objectName, "field")
        keyClick(Qt.Key_Down)
        compare(focused().objectName, "button")
        keyClick(Qt.Key_Down)
        compare(focused().objectName, "row3", "nothing right below: the nearest lower item beside")
        keyClick(Qt.Key_Left)
        compare(focused().objectName, "button")
        keyClick(Qt.Key_Left)
        compare(focused().objectName, "button", "nothing that way: focus stays")
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        compare(focused().objectName, "topLeft")
    }

    function test_textFieldsKeepLeftAndRightUntilTheirEnds() {
        scene.field.forceActiveFocus()
        keyClick("a")
        keyClick("b")
        keyClick(Qt.Key_Left) // moves the cursor
        compare(focused().objectName, "field")
        compare(scene.field.cursorPosition, 1)
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Left) // at the start: leaves the field
        compare(focused().objectName, "field")
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right) // at the end: leaves for the row most level with it
        compare(focused().objectName, "row1")
        scene.field.forceActiveFocus()
        keyClick(Qt.Key_Up)
        compare(focused().objectName, "topLeft")
    }

    function test_enterPressesAStandardButton() {
        scene.button.forceActiveFocus()
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter)
        compare(scene.clicks, 2)
    }

    function test_focusScrollsIntoView() {
        findChild(scene, "row0").forceActiveFocus()
        for (let i = 0; i < 8; ++i)
            keyClick(Qt.Key_Down)
        const row = focused()
        compare(row.objectName, "row8")
        verify(scene.list.contentY > 0)
        const inList = row.mapToItem(scene.list, 0, 0)
        verify(inList.y >= 0 && inList.y + row.height <= scene.list.height, "the focused row is in view")
        for (let j = 0; j < 8; ++j)
            keyClick(Qt.Key_Up)
        compare(focused().objectName, "row0")
        compare(scene.list.contentY, 0)
    }

    function test_dialogKeepsTheArrowsAndGivesFocusBack() {
        findChild(scene, "topRight").forceActiveFocus()
        const dialog = findChild(scene, "dialog")
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(focused().objectName, "yes")
        keyClick(Qt.Key_Left)
        compare(focused().objectName, "no")
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Down)
        compare(focused().objectName, "no", "the screen behind is out of reach")
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        tryVerify(function () { return focused() && focused().objectName === "topRight" })
    }

    // Keys can come before the next frame lays out what changed: the rows that just appeared are
    // where the arrow goes, not where the old ones were.
    function test_arrowsSeeRowsAddedBeforeTheNextFrame() {
        const results = createTemporaryObject(resultsComponent, testCase.parent)
        scene.visible = false
        app = results
        results.field.forceActiveFocus()
        waitForRendering(results)
        results.first.clear()
        results.second.append({ n: 0 })
        keyClick(Qt.Key_Down)
        compare(focused().objectName, "group1_0")
    }
}
