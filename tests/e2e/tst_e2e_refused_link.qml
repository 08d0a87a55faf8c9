import QtQuick
import QtTest
import Kavrin
import KavrinTest

// A get.php link that Cloudflare refuses: with a password the provider rejects, the error
// dialog explains the refusal and offers Xtream Codes; with the right one, the account works
// through Xtream Codes and is added that way on its own.
JourneyCase {
    name: "RefusedLinkJourney"
    journeyName: "refused"

    function test_refusedLinkEndsUpThroughXtreamCodes() {
        startJourney()
        const link = DemoProvider.refusedLink
        const mistyped = link.replace("password=", "password=x")
        verify(mistyped !== link, link)
        enterM3uLink(mistyped)
        verify(byName("xtreamLinkCard").visible, "the form spots the Xtream Codes link")

        const dialog = byName("m3uErrorDialog", screen)
        tryVerify(function () { return dialog.opened }, loadLimit, "the error dialog shows")
        compare(dialog.title, "Could not load the playlist")
        const message = byName("m3uErrorMessage", dialog.contentItem).text
        verify(message.indexOf("Cloudflare") >= 0 || message.indexOf("403") >= 0, message)
        const note = byName("providerNoteText", dialog.contentItem).text
        verify(note.indexOf("get.php") > 0, note)
        verify(note.indexOf(DemoProvider.server) < 0 && note.indexOf("password") < 0, "no link or password: " + note)
        compare(focusName(), "dialogSwitchButton", "the way out takes the focus")
        shot("dialog")
        compare(Harness.playlistNames(), [], "nothing was added")

        keyClick(Qt.Key_Escape) // Back closes the dialog, not the form
        tryVerify(function () { return !dialog.visible }, 5000)
        compare(screen.objectName, "addPlaylistScreen")
        tryVerify(function () { return TvNavigation.hasFocusWithin(screen) }, 5000, "the focus is back on the form")

        // Corrected in the link field, the link connects through Xtream Codes on its own.
        moveTo(Qt.Key_Up, "m3uLinkFieldInput", 6)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        type(link)
        keyClick(Qt.Key_Return)
        compare(focusName(), "epgFieldInput")
        keyClick(Qt.Key_Return)
        const notice = "Your provider blocks M3U downloads, so KAVRIN 4K loaded the same account through Xtream Codes. "
            + "Your channels, movies and series are the same."
        tryVerify(function () { return snackText() === notice }, loadLimit, "the notice says how it was added")
        waitForHome()
        verify(AppScope.isXtream, "the playlist is an Xtream Codes account")
        compare(Harness.playlistNames(), ["My Playlist"])
        compare(Harness.activeIndex(), 0)
        shot("home")
    }
}
