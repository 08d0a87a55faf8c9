import QtQuick
import QtQuick.Controls
import QtTest
import Kavrin
import KavrinTest

// The add-playlist screen driven by keys: both modes, the field checks, the Xtream Codes link
// card, file import, the M3U failure dialog, the draft and where a connect leads.
UiTestCase {
    id: testCase
    name: "AddPlaylist"

    readonly property string getPhpLink: "http://line.example:8080/get.php?username=joe&password=a+b&type=m3u_plus"
    readonly property string refusalDetails: "HTTP 403 · server nginx · 162 bytes"

    function init() {
        awaitTask(Harness.reset())
    }

    function cleanup() {
        // A draft write still on its way would land in the next test's storage.
        const controller = app ? findChild(app, "addPlaylistController") : null
        if (controller)
            tryVerify(function () { return !controller.savingDraft() }, 20000)
        awaitTask(AppScope.setLanguage(""))
    }

    function form() {
        return byName("addPlaylistController")
    }

    function input(name) {
        return byName(name + "Input")
    }

    function errorText(name) {
        const label = byName(name + "Error")
        return label.visible ? label.text : ""
    }

    function startOnForm() {
        startApp("addPlaylistScreen")
        tryVerify(function () { return TvNavigation.hasFocusWithin(screen) }, 2000, "the form takes focus")
    }

    // From the name field up to the tabs, over to the M3U tab, and Enter.
    function chooseM3uByKeys() {
        input("nameField").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Up)
        verify(["xtreamTab", "m3uTab"].indexOf(focused().objectName) >= 0, "up from the name reaches the tabs")
        if (focused().objectName === "xtreamTab")
            keyClick(AppScope.rtl ? Qt.Key_Left : Qt.Key_Right) // the second tab is on the far side
        compare(focused().objectName, "m3uTab")
        keyClick(Qt.Key_Return)
        verify(!form().xtreamMode)
        verify(byName("m3uLinkField").visible && !byName("serverField").visible)
        // Arrows follow the laid-out form.
        tryVerify(function () { return byName("m3uLinkField").y > byName("nameField").y }, 1000)
    }

    function test_firstStartConnectsAnXtreamAccountByKeys() {
        startOnForm()
        compare(screen.addAnother, false)
        verify(!screen.header.visible, "no app bar on the first screen")
        compare(focused(), input("serverField"), "focus starts on the first field to fill in")
        compare(input("nameField").text, "My Playlist")
        verify(!byName("inboxButton").visible, "no inbox service in this build")
        screenshot("add_playlist_en")

        type(" http://line.example:8080 ")
        keyClick(Qt.Key_Return)
        compare(focused(), input("usernameField"))
        type("joe")
        keyClick(Qt.Key_Return)
        compare(focused(), input("passwordField"))
        type("secret")
        compare(input("passwordField").echoMode, TextInput.Password)
        keyClick(Qt.Key_Return) // connects

        tryVerify(function () { return screen.objectName === "homeScreen" && !stack.busy }, 5000)
        compare(stack.depth, 1, "the home screen replaces the whole history")
        compare(Harness.playlistNames(), ["My Playlist"])
        compare(AppScope.playlistName, "My Playlist")
        compare(AppScope.isXtream, true)
    }

    function test_emptyFieldsBlockTheConnect() {
        startOnForm()
        const made = Harness.sourcesMade
        activate(byName("connectButton"))
        compare(errorText("serverField"), "Required")
        compare(errorText("usernameField"), "Required")
        compare(errorText("passwordField"), "Required")
        compare(focused(), input("serverField"), "the first field in error takes focus")
        compare(Harness.sourcesMade, made, "nothing was sent")
        screenshot("add_playlist_required_en")
        type("h")
        compare(errorText("serverField"), "", "an edit clears the field's error")

        chooseM3uByKeys()
        activate(byName("connectButton"))
        compare(errorText("m3uLinkField"), "Paste a playlist link, or import a file below")
        compare(focused(), input("m3uLinkField"))
        compare(Harness.sourcesMade, made)
    }

    function test_passwordEye() {
        startOnForm()
        input("passwordField").forceActiveFocus(Qt.TabFocusReason)
        type("pw")
        keyClick(AppScope.rtl ? Qt.Key_Left : Qt.Key_Right) // at the end of the text: on to the eye
        compare(focused().objectName, "passwordEyeButton")
        compare(focused().iconName, "visibility")
        keyClick(Qt.Key_Return)
        compare(input("passwordField").echoMode, TextInput.Normal)
        compare(focused().iconName, "visibility_off")
        keyClick(AppScope.rtl ? Qt.Key_Right : Qt.Key_Left)
        compare(focused(), input("passwordField"), "back into the field")
    }

    function test_xtreamLinkCardSwitchesMode() {
        startOnForm()
        chooseM3uByKeys()
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(focused(), input("m3uLinkField"))
        verify(!byName("xtreamLinkCard").visible)
        type(getPhpLink)
        verify(byName("xtreamLinkCard").visible, "the card shows while typing")
        verify(byName("xtreamLinkHint").text.indexOf("+ # & or %") >= 0, "a bare plus is a risky password")
        screenshot("add_playlist_link_card_en")

        activate(byName("switchToXtreamButton"))
        verify(form().xtreamMode)
        compare(input("serverField").text, "http://line.example:8080")
        compare(input("usernameField").text, "joe")
        compare(input("passwordField").text, "a+b")
        compare(input("passwordField").echoMode, TextInput.Password)
        compare(input("nameField").text, "My Playlist")
        waitForSnack("Xtream Codes details filled in from your link. Tap Connect.")
        compare(focused().objectName, "connectButton")
    }

    function test_importedFileTakesThePlaceOfTheLink() {
        startOnForm()
        chooseM3uByKeys()
        input("m3uLinkField").forceActiveFocus(Qt.TabFocusReason)
        type("http://line.example/list.m3u")

        const dialog = byName("playlistFileDialog", screen)
        activate(byName("importFileButton"))
        tryVerify(function () { return dialog.visible }, 2000, "the open-file dialog shows")
        compare(dialog.title, "Choose an M3U playlist")
        dialog.reject()
        tryVerify(function () { return !dialog.visible }, 2000)
        verify(!form().hasPickedFile, "cancelling picks nothing")

        dialog.selectedFile = Qt.resolvedUrl("../../data/ui/Sports.m3u")
        dialog.accepted()
        tryVerify(function () { return byName("fileChip").visible }, 5000)
        compare(byName("fileChipText").text, "Sports · 3 entries")
        compare(input("nameField").text, "Sports", "the default name follows the file")
        verify(!byName("m3uLinkField").visible && !byName("importFileButton").visible)
        compare(focused().objectName, "connectButton")
        screenshot("add_playlist_file_en")

        activate(byName("removeFileButton"))
        verify(!byName("fileChip").visible)
        compare(input("m3uLinkField").text, "http://line.example/list.m3u")
        compare(focused(), input("m3uLinkField"))
    }

    // The import dialog opens in Downloads with M3U files offered first, and picks one by keys.
    function test_importDialogByKeys() {
        const file = Harness.writeDownload("Evening.m3u", "#EXTM3U\n#EXTINF:-1,One\nhttp://127.0.0.1:9/1\n#EXTINF:-1,Two\nhttp://127.0.0.1:9/2\n")
        verify(file.toString() !== "")
        Harness.writeDownload("notes.txt", "not a playlist")
        startOnForm()
        chooseM3uByKeys()
        const dialog = byName("playlistFileDialog", screen)
        const folder = file.toString().substring(0, file.toString().lastIndexOf("/"))
        compare(dialog.currentFolder.toString(), folder)
        verify(dialog.nameFilters[0].indexOf("*.m3u") >= 0, dialog.nameFilters[0])

        pressUntil(Qt.Key_Down, function () { return focused().objectName === "importFileButton" })
        keyClick(Qt.Key_Return)
        tryVerify(function () { return dialog.visible }, 2000, "the open-file dialog shows")
        // Down into the list of files until the playlist has the focus, then OK.
        pressUntil(Qt.Key_Down, function () { return focused() && String(focused().file) === file.toString() }, 8)
        screenshot("add_playlist_import_dialog")
        keyClick(Qt.Key_Return)
        tryVerify(function () { return byName("fileChip").visible }, 5000, "the file is imported")
        compare(byName("fileChipText").text, "Evening · 2 entries")
    }

    function test_refusedGetPhpLinkShowsTheDialog() {
        Harness.setLogin("Line", { m3uRefused: 403, details: refusalDetails, xtreamWorks: false })
        startOnForm()
        chooseM3uByKeys()
        input("nameField").forceActiveFocus(Qt.TabFocusReason)
        input("nameField").selectAll()
        type("Line")
        input("m3uLinkField").forceActiveFocus(Qt.TabFocusReason)
        type(getPhpLink)
        activate(byName("connectButton"))

        const dialog = byName("m3uErrorDialog", screen)
        tryVerify(function () { return dialog.opened }, 5000)
        compare(byName("m3uErrorMessage", dialog.contentItem).text,
                "Access refused (error 403). Check your username and password, or ask your provider whether M3U is enabled for your line.")
        verify(byName("dialogSwitchButton", dialog.contentItem).visible)
        compare(focused().objectName, "dialogSwitchButton", "the way out takes focus")
        const note = byName("providerNoteText", dialog.contentItem).text
        verify(note.indexOf(refusalDetails) > 0, note)
        verify(note.indexOf("get.php") > 0)
        verify(note.indexOf("a+b") < 0 && note.indexOf("line.example") < 0, "no link or password in the note")
        screenshot("add_playlist_m3u_error_en")

        activate(byName("copyNoteButton", dialog.contentItem))
        waitForSnack("Copied. Paste it in your message to your provider.")
        activate(byName("dialogSwitchButton", dialog.contentItem))
        tryVerify(function () { return !dialog.visible }, 2000)
        verify(form().xtreamMode)
        compare(input("usernameField").text, "joe")
        compare(Harness.playlistNames(), [])
        compare(screen.objectName, "addPlaylistScreen")
    }

    function test_refusedPlainLinkOffersNoSwitch() {
        Harness.setLogin("My Playlist", { m3uRefused: 404, details: refusalDetails, xtreamWorks: false })
        startOnForm()
        chooseM3uByKeys()
        input("m3uLinkField").forceActiveFocus(Qt.TabFocusReason)
        type("line.example/list.m3u")
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Return) // Enter in the guide field connects
        const dialog = byName("m3uErrorDialog", screen)
        tryVerify(function () { return dialog.opened }, 5000)
        verify(!byName("dialogSwitchButton", dialog.contentItem).visible)
        verify(byName("providerNoteText", dialog.contentItem).text.indexOf("is this playlist link still valid") > 0)
        compare(focused().objectName, "closeDialogButton")
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return !dialog.visible }, 2000)
        compare(screen.objectName, "addPlaylistScreen")
        compare(focused(), input("epgField"), "focus comes back to where it was")
    }

    function test_refusedLinkLoadedThroughXtream() {
        Harness.setLogin("My Playlist", { m3uRefused: 403, details: refusalDetails, xtreamWorks: true })
        startOnForm()
        chooseM3uByKeys()
        input("m3uLinkField").forceActiveFocus(Qt.TabFocusReason)
        type(getPhpLink)
        activate(byName("connectButton"))
        tryVerify(function () { return screen.objectName === "homeScreen" }, 5000)
        waitForSnack("Your provider blocks M3U downloads, so KAVRIN 4K loaded the same account through Xtream Codes. Your channels, movies and series are the same.")
        compare(AppScope.isXtream, true)
        compare(stack.depth, 1)
        // The notice outlasts the usual four seconds.
        wait(5000)
        verify(snackText() !== "", "the notice stays ten seconds")
    }

    function test_draftComesBackWithoutPassword() {
        startOnForm()
        input("serverField").forceActiveFocus(Qt.TabFocusReason)
        type("http://line.example")
        input("usernameField").forceActiveFocus(Qt.TabFocusReason)
        type("joe")
        input("passwordField").forceActiveFocus(Qt.TabFocusReason)
        type("secret")
        tryVerify(function () { return !form().savingDraft() }, 20000)
        wait(300)

        app.destroy()
        wait(50)
        startOnForm()
        compare(input("serverField").text, "http://line.example")
        compare(input("usernameField").text, "joe")
        compare(input("passwordField").text, "")
        compare(focused(), input("passwordField"), "focus goes to what is left to type")
    }

    function test_addAnotherFromSettings() {
        verify(awaitTask(Harness.addPlaylist("Sports", "xtream", null)))
        startApp("homeScreen")
        const page = openScreen("AddPlaylistScreen.qml", { addAnother: true })
        compare(page.objectName, "addPlaylistScreen")
        verify(page.header.visible)
        compare(byName("appBarTitle", page.header).text, "Add playlist")
        tryVerify(function () { return focused() === input("serverField") }, 2000)
        screenshot("add_playlist_another_en")

        keyClick(Qt.Key_Escape)
        tryVerify(function () { return screen.objectName === "homeScreen" && !stack.busy }, 3000)

        openScreen("AddPlaylistScreen.qml", { addAnother: true })
        input("serverField").forceActiveFocus(Qt.TabFocusReason)
        type("http://line.example")
        keyClick(Qt.Key_Return)
        type("ann")
        keyClick(Qt.Key_Return)
        type("pw")
        keyClick(Qt.Key_Return)
        tryVerify(function () { return screen.objectName === "homeScreen" && !stack.busy }, 5000)
        compare(stack.depth, 1)
        compare(Harness.playlistNames(), ["Sports", "My Playlist"])
    }

    Component {
        id: progressNote
        LoadProgressNote {}
    }

    // A long load says how far it has come: nothing for the first two seconds, then the
    // megabytes downloaded, then the entries read; nothing once it is over.
    function test_longLoadShowsItsProgress() {
        Harness.setLoadProgress(0, 0)
        const note = createTemporaryObject(progressNote, testCase.Window.contentItem, { running: true })
        Harness.setLoadProgress(25 * 1048576, 0)
        verify(!note.visible, "a load under two seconds shows nothing")
        tryVerify(function () { return note.visible }, 10000, "shown once the load takes long")
        verify(/^25.0 MB downloaded$/.test(note.text), note.text)
        Harness.setLoadProgress(25 * 1048576, 12288)
        tryVerify(function () { return /^12.?288 entries read$/.test(note.text) }, 5000, note.text)
        note.running = false
        verify(!note.visible)
        Harness.setLoadProgress(0, 0)
    }

    function test_arabic() {
        awaitTask(AppScope.setLanguage("ar"))
        startOnForm()
        compare(input("nameField").text, "قائمتي")
        screenshot("add_playlist_ar")
        activate(byName("connectButton"))
        verify(errorText("serverField") !== "" && errorText("serverField") !== "Required")
        screenshot("add_playlist_required_ar")

        Harness.setLogin("قائمتي", { m3uRefused: 403, details: refusalDetails, xtreamWorks: false })
        chooseM3uByKeys()
        input("m3uLinkField").forceActiveFocus(Qt.TabFocusReason)
        type(getPhpLink)
        screenshot("add_playlist_link_card_ar")
        activate(byName("connectButton"))
        const dialog = byName("m3uErrorDialog", screen)
        tryVerify(function () { return dialog.opened }, 5000)
        screenshot("add_playlist_m3u_error_ar")
        keyClick(Qt.Key_Escape)
    }
}
