import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest

// The settings screen: playlists, account, language, subtitle size, parental lock, help and
// removing a playlist.
UiTestCase {
    id: testCase
    name: "Settings"

    readonly property var sportsAccount: ({
        username: "john", status: "Active", expiresAt: "2026-03-09T12:00:00", active: 1, max: 3
    })

    function init() {
        awaitTask(Harness.reset())
    }

    function cleanup() {
        awaitTask(AppScope.setLanguage(""))
    }

    // Three playlists, the Xtream one active.
    function savePlaylists() {
        verify(awaitTask(Harness.addPlaylist("Sports", "xtream", sportsAccount)))
        verify(awaitTask(Harness.addPlaylist("Movies", "m3uLink", null)))
        verify(awaitTask(Harness.addPlaylist("Local", "m3uFile", null)))
        verify(awaitTask(Harness.setActiveIndex(0)))
    }

    function openSettings() {
        startApp("homeScreen")
        activate(byName("settingsButton"))
        tryVerify(function () { return screen.objectName === "settingsScreen" && !stack.busy }, 3000)
        return screen
    }

    // Provider names come with marks of their own direction.
    function plain(text) {
        return text.replace(/[\u200e\u200f]/g, "")
    }

    function rowText(row) {
        return [plain(row.title), row.subtitle, row.radio]
    }

    function infoValues() {
        const card = byName("accountCard")
        const values = []
        for (let i = 0; i < card.rows.length; ++i)
            values.push(card.rows[i].label + "=" + card.rows[i].value.replace("\u200E", ""))
        return values
    }

    function test_playlistsAndAccount() {
        savePlaylists()
        openSettings()
        compare(rowText(byName("playlistRow0")), ["Sports", "Xtream Codes", "on"])
        compare(rowText(byName("playlistRow1")), ["Movies", "M3U link", "off"])
        compare(rowText(byName("playlistRow2")), ["Local", "M3U file", "off"])
        verify(byName("playlistRow0").activeFocus, "the first row takes focus")
        verify(!byName("inboxRow").visible, "no inbox service in this build")
        verify(byName("accountCard").visible)
        compare(infoValues(), ["Username=jo•••••", "Status=Active", "Expires=2026-03-09", "Connections=1 / 3"])
        screenshot("settings_en")

        // Switching by keys: the list and the account follow.
        keyClick(Qt.Key_Down)
        compare(focused().objectName, "playlistRow1")
        keyClick(Qt.Key_Return)
        tryCompare(byName("playlistRow1"), "radio", "on")
        compare(byName("playlistRow0").radio, "off")
        compare(Harness.activeIndex(), 1)
        verify(!byName("accountCard").visible, "an M3U playlist has no account")
        compare(AppScope.playlistName, "Movies")
        verify(byName("playlistRow1").activeFocus, "the focus stays on the row after the switch")
        verify(!settingsController().switching)
    }

    function settingsController() {
        return byName("settingsController", screen)
    }

    function test_failedSwitchSaysWhichPlaylistFailed() {
        savePlaylists()
        Harness.setLogin("Local", "fail")
        openSettings()
        activate(byName("playlistRow2"))
        waitForSnack("Wrong username or password.")
        compare(Harness.activeIndex(), 2)
        compare(byName("playlistRow2").radio, "on")
        compare(byName("playlistRow0").radio, "off")
        // Sports' account is not shown under the name of Local.
        compare(byName("playlistRow2").subtitle, "Could not connect")
        verify(!byName("accountCard").visible)
        compare(AppScope.failedPlaylist, "Local")
        verify(byName("playlistRow2").activeFocus)
        screenshot("settings_failed_switch")

        keyClick(Qt.Key_Escape)
        tryVerify(function () { return screen.objectName === "homeScreen" && !stack.busy }, 3000)
        compare(plain(byName("playlistName").text), "Local")
        compare(byName("expiry").text, "Could not connect")
        compare(String(byName("statusDot").color), String(Theme.statusBad))
        screenshot("home_failed_switch")

        // Switching back to a playlist that logs in forgets the failure.
        activate(byName("settingsButton"))
        tryVerify(function () { return screen.objectName === "settingsScreen" && !stack.busy }, 3000)
        activate(byName("playlistRow0"))
        tryCompare(byName("playlistRow0"), "radio", "on")
        compare(AppScope.failedPlaylist, "")
        compare(byName("playlistRow2").subtitle, "M3U file")
        verify(byName("accountCard").visible)
    }

    function test_storedIndexBeyondTheList() {
        savePlaylists()
        verify(awaitTask(Harness.setActiveIndex(7)))
        openSettings()
        compare(AppScope.playlistName, "Local", "the rest of the application uses the last playlist")
        for (let i = 0; i < 3; ++i)
            compare(byName("playlistRow" + i).radio, "off")
        activate(byName("playlistRow2"))
        tryCompare(byName("playlistRow2"), "radio", "on")
        compare(Harness.activeIndex(), 2)
    }

    function test_zeroConnectionsAndMaskedShortName() {
        verify(awaitTask(Harness.addPlaylist("Short", "xtream", { username: "jo", active: 2 })))
        openSettings()
        compare(infoValues(), ["Username=•••", "Status=-", "Expires=Unlimited", "Connections=2 / -"])
    }

    function test_languageSwitchesAtOnce() {
        savePlaylists()
        openSettings()
        const same = byName("languageRow")
        const arabic = byName("languageRow_ar")
        compare(same.radio, "on")
        compare(arabic.title, "العربية")
        compare(byName("languageRow_fr").title, "Français")

        activate(arabic)
        tryCompare(arabic, "radio", "on")
        compare(same.radio, "off")
        compare(Harness.storedLanguage(), "ar")
        verify(AppScope.rtl)
        verify(qsTr("Settings") !== "Settings")
        compare(findChild(screen, "appBarTitle").text, qsTr("Settings"))
        compare(byName("playlistRow0").subtitle, qsTr("Xtream Codes"))
        verify(arabic.activeFocus, "focus stays on the row")
        screenshot("settings_ar")

        activate(same)
        tryCompare(same, "radio", "on")
        compare(Harness.storedLanguage(), "")
        verify(!AppScope.rtl)
        compare(findChild(screen, "appBarTitle").text, "Settings")
    }

    function test_subtitleSizePreviewsAndStores() {
        savePlaylists()
        openSettings()
        compare(byName("subtitleRow_medium").radio, "on")
        fuzzyCompare(byName("subtitleRow_small").titleSize, 13.2, 0.001)
        fuzzyCompare(byName("subtitleRow_medium").titleSize, 18, 0.001)
        fuzzyCompare(byName("subtitleRow_large").titleSize, 25.2, 0.001)
        activate(byName("subtitleRow_large"))
        tryCompare(byName("subtitleRow_large"), "radio", "on")
        compare(byName("subtitleRow_medium").radio, "off")
        compare(Harness.subtitleSize(), "large")
    }

    function clearField(field) {
        field.selectAll()
        keyClick(Qt.Key_Backspace)
    }

    function test_parentalLock() {
        savePlaylists()
        openSettings()
        const row = byName("parentalRow")
        const toggle = byName("parentalSwitch")
        verify(!toggle.checked)

        // Turning it on asks for a new PIN; three digits are not enough.
        let made = Harness.sourcesMade
        activate(row)
        const field = findChild(screen, "newPinField")
        tryVerify(function () { return field.activeFocus }, 2000, "the PIN field has focus at once")
        compare(field.echoMode, TextInput.Password)
        type("123")
        mouseClick(findChild(screen, "saveButton"))
        verify(field.visible, "the dialog stays open")
        compare(Harness.parentalPin(), "")
        screenshot("settings_choose_pin")

        // Four digits with blanks around them are stored without the blanks.
        clearField(field)
        type(" 1234 ")
        compare(field.text, " 1234 ")
        keyClick(Qt.Key_Return)
        tryVerify(function () { return Harness.parentalPin() === "1234" })
        tryVerify(function () { return toggle.checked })
        verify(Harness.sourcesMade > made, "the playlist reloads")
        tryVerify(function () { return row.activeFocus }, 2000, "focus returns to the row")

        // Turning it off needs the current PIN: a wrong one keeps the lock.
        made = Harness.sourcesMade
        keyClick(Qt.Key_Return)
        tryVerify(function () { return findChild(screen, "pinField") && findChild(screen, "pinField").activeFocus }, 2000)
        type("9999")
        keyClick(Qt.Key_Return)
        waitForSnack("Wrong PIN")
        compare(Harness.parentalPin(), "1234")
        verify(toggle.checked)
        verify(Harness.sourcesMade > made, "the playlist reloads whatever the outcome")

        tryVerify(function () { return row.activeFocus }, 2000)
        keyClick(Qt.Key_Return)
        tryVerify(function () {
            const pin = findChild(screen, "pinField")
            return pin && pin.activeFocus && pin.text === ""
        }, 2000)
        type("1234")
        keyClick(Qt.Key_Return)
        tryVerify(function () { return Harness.parentalPin() === "" })
        tryVerify(function () { return !toggle.checked })
    }

    function test_choosePinCancelledAndTooLong() {
        savePlaylists()
        openSettings()
        const made = Harness.sourcesMade
        activate(byName("parentalRow"))
        const field = findChild(screen, "newPinField")
        tryVerify(function () { return field.activeFocus })
        type("12345678")
        compare(field.text, "123456", "at most six characters")
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return !field.visible })
        compare(Harness.parentalPin(), "")
        verify(!byName("parentalSwitch").checked)
        verify(Harness.sourcesMade > made)
    }

    function test_helpRows() {
        savePlaylists()
        openSettings()
        compare(byName("websiteRow").subtitle, Website.host)
        compare(byName("whatsAppRow").visible, Website.whatsAppAvailable)
        Harness.captureLinks(true)
        activate(byName("websiteRow"))
        compare(Harness.openedLinks.length, 1)
        if (Website.whatsAppAvailable) {
            activate(byName("whatsAppRow"))
            tryCompare(Harness.openedLinks, "length", 2)
            verify(Harness.openedLinks[1].indexOf("text=Hello") > 0)
            Harness.captureLinks(false)
            activate(byName("whatsAppRow"))
            waitForSnack("WhatsApp could not be opened on this device.")
        }

        // Support asks for the log: the row names the file and opens its folder.
        const log = byName("logFileRow")
        verify(/[\/\\]logs[\/\\]kavrin4k\.log$/.test(log.subtitle), log.subtitle)
        Harness.captureLinks(true)
        const opened = Harness.openedLinks.length
        activate(log)
        tryCompare(Harness.openedLinks, "length", opened + 1)
        screenshot("settings_help")
        verify(/^file:\/\/.*\/logs$/.test(Harness.openedLinks[opened]), Harness.openedLinks[opened])
        Harness.captureLinks(false)

        const privacy = byName("privacyRow")
        activate(privacy)
        tryVerify(function () { return screen.objectName === "legalScreen" && !stack.busy })
        compare(screen.doc, "privacy")
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return screen.objectName === "settingsScreen" && !stack.busy })
        tryVerify(function () { return privacy.activeFocus }, 2000, "focus comes back to the row")

        activate(byName("termsRow"))
        tryVerify(function () { return screen.objectName === "legalScreen" && !stack.busy })
        compare(screen.doc, "terms")
    }

    function test_removeThisPlaylist() {
        verify(awaitTask(Harness.addPlaylist("Sports", "xtream", sportsAccount)))
        verify(awaitTask(Harness.addPlaylist("Movies", "m3uLink", null)))
        openSettings()
        compare(AppScope.playlistName, "Movies")
        // It asks first, with Cancel focused: OK by habit keeps the playlist.
        activate(byName("removePlaylistButton"))
        const dialog = byName("removeDialog", screen)
        tryVerify(function () { return dialog.opened })
        tryVerify(function () { return focused() && focused().objectName === "cancelButton" })
        verify(plain(byName("confirmText", dialog.contentItem).text).indexOf("Movies") >= 0)
        screenshot("settings_remove_confirm")
        keyClick(Qt.Key_Return)
        tryVerify(function () { return !dialog.visible })
        compare(Harness.playlistNames(), ["Sports", "Movies"])
        tryVerify(function () { return byName("removePlaylistButton").activeFocus })

        keyClick(Qt.Key_Return)
        tryVerify(function () { return dialog.opened })
        tryVerify(function () { return focused() && focused().objectName === "cancelButton" })
        pressUntil(LayoutMirroring.enabled ? Qt.Key_Left : Qt.Key_Right,
                   function () { return focused() && focused().objectName === "confirmButton" })
        keyClick(Qt.Key_Return)
        // The whole history is replaced: the splash screen restores the next playlist.
        tryVerify(function () { return screen.objectName === "homeScreen" && !stack.busy }, 5000)
        compare(stack.depth, 1)
        compare(AppScope.playlistName, "Sports")
        compare(Harness.playlistNames(), ["Sports"])

        activate(byName("settingsButton"))
        tryVerify(function () { return screen.objectName === "settingsScreen" && !stack.busy }, 3000)
        activate(byName("removePlaylistButton"))
        mouseClick(byName("confirmButton", byName("removeDialog", screen).footer))
        tryVerify(function () { return screen.objectName !== "settingsScreen" && screen.objectName !== "splashScreen"
                                    && !stack.busy }, 5000)
        compare(stack.depth, 1)
        compare(screen.addAnother, false, "no playlist left: the add-playlist screen")
        compare(Harness.playlistNames(), [])
    }
}
