import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest

// "Add from website" against the loopback inbox service: the code, a playlist that arrives, is
// shown and connected once the user accepts it, one turned down, a failed registration with Retry, and a playlist that does not load.
UiTestCase {
    id: testCase
    name: "InboxScreen"

    function init() {
        awaitTask(Harness.reset())
        InboxWebsite.setReachable(true)
    }

    function cleanup() {
        awaitTask(AppScope.setLanguage(""))
    }

    // Opens the screen from the add-playlist screen's entry, by keys, polling every 100 ms.
    function openInbox() {
        startApp("addPlaylistScreen")
        const entry = byName("inboxButton")
        verify(entry.visible, "the add-playlist screen offers the inbox")
        activate(entry)
        tryVerify(function () { return screen.objectName === "inboxScreen" && !stack.busy }, 3000)
        const inbox = screen
        byName("inboxController", inbox).pollInterval = 100
        return inbox
    }

    function waitForCode() {
        tryVerify(function () { return findChild(screen, "inboxCode") !== null }, 5000, "a code is shown")
        return byName("inboxController", screen)
    }

    function waitForOffer() {
        tryVerify(function () { return findChild(screen, "inboxOffer") !== null }, 5000, "the playlist is offered")
        return byName("inboxOffer", screen)
    }

    function test_codeThenPlaylistLeadsHome() {
        Harness.setLogin("Living Room", { status: "Active" })
        openInbox()
        const controller = waitForCode()
        compare(byName("uploadAddress").value, Website.host + "/upload")
        verify(/^[0-9A-F]{2}(:[0-9A-F]{2}){5}$/.test(byName("deviceId").value), byName("deviceId").value)
        verify(/^\d{3} \d{3}$/.test(byName("code").value), byName("code").value)
        screenshot("inbox_code")

        verify(InboxWebsite.send(byName("deviceId").value, byName("code").value, "Living Room"))
        const offer = waitForOffer()
        compare(byName("offeredName", offer).text, "Living Room")
        compare(byName("offeredHost", offer).text, "127.0.0.1")
        compare(Harness.playlistNames(), [], "nothing is added before the user says so")
        tryVerify(function () { return byName("acceptOfferButton").activeFocus }, 2000)
        screenshot("inbox_offer")
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "homeScreen" && !stack.busy }, 5000)
        compare(stack.depth, 1, "the home screen replaces the whole stack")
        compare(Harness.playlistNames(), ["Living Room"])
        compare(AppScope.playlistName, "Living Room")
    }

    function test_failedRegistrationAndRetryByKeys() {
        InboxWebsite.setReachable(false)
        openInbox()
        tryVerify(function () { return findChild(screen, "inboxFailed") !== null }, 5000)
        const retry = byName("retryButton")
        tryVerify(function () { return retry.activeFocus }, 2000, "Retry takes the focus")
        screenshot("inbox_failed")

        InboxWebsite.setReachable(true)
        keyClick(Qt.Key_Return)
        verify(findChild(screen, "inboxRegistering") !== null, "the spinner shows at once")
        waitForCode()
        compare(InboxWebsite.registrations(), 1)
    }

    function test_playlistThatDoesNotLoad() {
        Harness.setLogin("Bad", "fail")
        openInbox()
        waitForCode()
        verify(InboxWebsite.send(byName("deviceId").value, byName("code").value, "Bad"))
        waitForOffer()
        click(byName("acceptOfferButton"))
        const dialog = byName("loadFailureDialog")
        tryVerify(function () { return dialog.opened }, 5000)
        compare(dialog.title, "Could not load the playlist")
        compare(byName("loadFailureText").text, "Wrong username or password.")
        tryVerify(function () { return byName("closeButton").activeFocus })
        screenshot("inbox_load_failed")

        const registrations = InboxWebsite.registrations()
        keyClick(Qt.Key_Return)
        tryVerify(function () { return !dialog.visible })
        waitForCode()
        compare(InboxWebsite.registrations(), registrations + 1, "closing the dialog registers again")
        compare(Harness.playlistNames(), [])
        compare(screen.objectName, "inboxScreen")
    }

    function test_declinedPlaylistIsNotAdded() {
        openInbox()
        waitForCode()
        verify(InboxWebsite.send(byName("deviceId").value, byName("code").value, "Stranger"))
        waitForOffer()
        click(byName("declineOfferButton"))
        waitForCode()
        compare(Harness.playlistNames(), [])
        compare(screen.objectName, "inboxScreen")
    }

    function test_arabic() {
        verify(awaitTask(AppScope.setLanguage("ar")))
        openInbox()
        waitForCode()
        verify(byName("code").value.indexOf(" ") === 3)
        screenshot("inbox_ar")
        verify(InboxWebsite.send(byName("deviceId").value, byName("code").value, "Salon"))
        waitForOffer()
        screenshot("inbox_offer_ar")
    }
}
