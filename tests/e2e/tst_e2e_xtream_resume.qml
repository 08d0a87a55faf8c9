import QtQuick
import QtTest
import Kavrin
import KavrinTest

// An Xtream Codes account: Movies, a film stopped midway with Back, and played again from there;
// then from home's Continue watching.
JourneyCase {
    name: "XtreamResumeJourney"
    journeyName: "xtream"

    function test_filmResumesWhereItWasLeft() {
        startJourney()
        shot("form")
        addXtreamAccount()
        shot("home")

        openFromHome("moviesTile", "moviesScreen")
        waitUntilLoaded(byName("catalog", screen), ["category___all__", "poster_0"])
        toFirstPoster()
        compare(focused().name, "Iron Harbor (2021)") // the demo's film of 200 seconds
        shot("movies")
        keyClick(Qt.Key_Return)

        waitForScreen("playerScreen")
        let player = waitForPlayback("Iron Harbor (2021)")
        tryVerify(function () { return player.duration > 180000 }, playLimit, "the film's length is known")
        verify(!player.resumeNoticeVisible, "nothing to resume the first time")
        // Right seeks 10 seconds on: to about a minute in, well past the first 30 seconds.
        while (player.position < 50000) {
            const before = player.position
            keyClick(Qt.Key_Right)
            tryVerify(function () { return player.position >= before + 9000 }, playLimit, "seeks on from " + before)
        }
        verify(player.position < 100000, "not near the end: " + player.position)
        const stoppedAt = player.position
        shot("midway")

        backTo("moviesScreen") // Back stops the film and keeps its position
        compare(focusName(), "poster_0")
        keyClick(Qt.Key_Return)

        waitForScreen("playerScreen")
        player = byName("player", screen)
        tryVerify(function () { return player.resumeNoticeVisible }, playLimit, "the resume notice shows")
        const resumedAt = player.resumedAtText
        const seconds = Number(resumedAt.split(":")[0]) * 60 + Number(resumedAt.split(":")[1])
        verify(Math.abs(seconds * 1000 - stoppedAt) < 5000, "resumed at " + resumedAt + ", stopped at " + stoppedAt)
        compare(byName("resumeText", screen).text, "Resumed at " + resumedAt)
        waitForPlayback("Iron Harbor (2021)")
        // From there at once: played from the start, it would take most of a minute to get there.
        tryVerify(function () { return player.position >= seconds * 1000 - 2000 }, 20000,
                  "playback goes on from there, at " + player.position)
        verify(player.position < seconds * 1000 + 20000, "not far past it: " + player.position)
        shot("resumed")
        backTo("moviesScreen")

        // Home's Continue watching holds the film, with how far it went; OK resumes it again.
        backTo("homeScreen")
        const row = byName("continueRow", screen)
        tryVerify(function () { return row.visible }, playLimit, "the row shows once the films are loaded")
        const entry = byName("continue_0", row)
        compare(entry.name, "Iron Harbor (2021)")
        verify(entry.progress > 0.2 && entry.progress < 0.6, "progress " + entry.progress)
        compare(focusName(), "moviesTile")
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Down)
        compare(focusName(), "continue_0")
        shot("continue_watching")
        keyClick(Qt.Key_Return)
        waitForScreen("playerScreen")
        player = byName("player", screen)
        tryVerify(function () { return player.resumeNoticeVisible }, playLimit, "resumed from the row")
        backTo("homeScreen")
    }
}
