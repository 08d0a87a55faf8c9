import QtQuick
import QtTest
import Kavrin
import KavrinTest

// Watching live TV by keys: the provider's streams go away for a while and come back by
// themselves, full screen off and on with F11, and the volume.
JourneyCase {
    name: "LiveRecoveryJourney"
    journeyName: "recovery"

    function windowVisibility() {
        return app.Window.window.visibility
    }

    // The demo provider refuses every stream for `seconds`.
    function providerOutage(seconds) {
        const request = new XMLHttpRequest()
        request.open("GET", DemoProvider.server + "/_test/outage?seconds=" + seconds)
        request.send()
        tryVerify(function () { return request.readyState === XMLHttpRequest.DONE }, 10000, "the outage starts")
        compare(request.status, 200)
    }

    function test_liveStreamComesBack() {
        startJourney()
        enterM3uLink(DemoProvider.m3uLink)
        waitForHome()
        const windowed = windowVisibility()
        verify(windowed !== Window.FullScreen)

        openFromHome("liveTile", "liveScreen")
        waitUntilLoaded(byName("catalog", screen), ["category___all__", "channel_0"])
        tryVerify(function () { return focusName() === "channel_0" }, 5000, "the first channel has the focus")
        keyClick(Qt.Key_Return)

        waitForScreen("playerScreen")
        const player = waitForPlayback("Harbor News")
        tryVerify(function () { return windowVisibility() === Window.FullScreen }, 5000, "the player is full screen")
        shot("playing")

        // The stream is lost: "Reconnecting…" over the last picture, then it plays again.
        providerOutage(6)
        tryVerify(function () { return player.reconnecting || player.failed }, playLimit, "the loss is noticed")
        verify(!player.failed)
        verify(byName("reconnecting", screen).visible)
        shot("reconnecting")
        tryVerify(function () { return player.started && !player.reconnecting || player.failed }, 90000,
                  "the stream comes back")
        verify(!player.failed, "the stream was given up")
        compare(player.title, "Harbor News")
        shot("back")

        // F11: out of full screen and in again.
        keyClick(Qt.Key_F11)
        tryVerify(function () { return windowVisibility() !== Window.FullScreen }, 5000, "F11 leaves full screen")
        keyClick(Qt.Key_F11)
        tryVerify(function () { return windowVisibility() === Window.FullScreen }, 5000, "F11 enters full screen")

        // Quieter with "-", the level shown for a moment.
        const level = player.volume.level
        keyClick(Qt.Key_Minus)
        compare(player.volume.level, level - 5)
        verify(player.volume.noticeVisible)
        tryVerify(function () { return byName("volumeNotice", screen).visible }, 1000, "the level is shown") // it fades in
        shot("volume")
        keyClick(Qt.Key_M)
        verify(player.volume.muted)
        keyClick(Qt.Key_M)
        verify(!player.volume.muted)

        // Back to the list: the window as it was.
        backTo("liveScreen")
        tryVerify(function () { return windowVisibility() === windowed }, 5000, "the window is back as it was")
        compare(focusName(), "channel_0")
    }
}
