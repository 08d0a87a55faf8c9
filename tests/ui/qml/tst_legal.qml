import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest

// The legal screen: the document in the interface language, drawn line by line, scrolled with
// the arrow keys.
UiTestCase {
    id: testCase
    name: "Legal"

    function init() {
        testCase.height = 800
        awaitTask(Harness.reset())
        verify(awaitTask(Harness.addPlaylist("Sports", "m3uLink", null)))
    }

    function cleanup() {
        awaitTask(AppScope.setLanguage(""))
    }

    function openLegal(doc) {
        startApp("homeScreen")
        const page = openScreen("LegalScreen.qml", { doc: doc })
        compare(page.objectName, "legalScreen")
        return page
    }

    function lines(page) {
        const list = findChild(page, "legalText")
        tryVerify(function () { return list.visible && list.count > 0 })
        return list
    }

    function test_englishPrivacyPolicy() {
        const page = openLegal("privacy")
        compare(findChild(page, "appBarTitle").text, "Privacy policy")
        const list = lines(page)
        verify(list.activeFocus, "the text takes focus to scroll")
        compare(list.model.doc, "privacy")
        // The title line is a gap; headings and bullets keep no Markdown marker.
        const kinds = []
        for (let i = 0; i < list.count; ++i) {
            const index = list.model.index(i, 0)
            kinds.push(list.model.data(index, 257))
            const text = list.model.data(index, 258)
            verify(!text.startsWith("#") && !text.startsWith("- "), text)
        }
        compare(kinds[0], "gap")
        verify(kinds.indexOf("heading") > 0)
        verify(kinds.indexOf("bullet") > 0)
        verify(kinds.indexOf("paragraph") > 0)
        screenshot("legal_privacy_en")

        // Down scrolls (in a window too short for the whole text); back at the top, Up leaves
        // for the back button.
        testCase.height = 420
        tryVerify(function () { return list.contentHeight > list.height })
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        verify(list.contentY > -list.topMargin)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        compare(list.contentY, -list.topMargin)
        keyClick(Qt.Key_Up)
        compare(focused().objectName, "backButton")
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "homeScreen" && !stack.busy })
    }

    function test_arabicTermsOfUse() {
        verify(awaitTask(AppScope.setLanguage("ar")))
        const page = openLegal("terms")
        compare(findChild(page, "appBarTitle").text, qsTr("Terms of use"))
        const list = lines(page)
        let arabic = false
        for (let i = 0; i < list.count && !arabic; ++i)
            arabic = /[\u0600-\u06FF]/.test(list.model.data(list.model.index(i, 0), 258))
        verify(arabic, "terms_ar.md is shown")
        screenshot("legal_terms_ar")
    }
}
