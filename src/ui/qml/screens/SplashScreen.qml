import QtQuick
import QtQuick.Controls
import Kavrin

// Restores the saved playlist while the logo shows (at least 1200 ms), then leads on.
Page {
    id: splash
    objectName: "splashScreen"
    background: Rectangle { color: Theme.background }

    // Set by the root: called with true (home) or false (add a playlist).
    signal finished(bool restored)

    property bool restoreDone: false
    property bool restored: false
    property bool delayDone: false

    TovraLogo {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, splash.width - 48)
        size: 84
    }

    Timer {
        id: minimumDelay
        interval: 1200
        onTriggered: { splash.delayDone = true; splash.maybeFinish() }
    }

    function maybeFinish() {
        if (restoreDone && delayDone)
            finished(restored)
    }

    Component.onCompleted: {
        // Both start together; the screen leads on when both are done.
        minimumDelay.start()
        AppScope.restore().then(function (result) {
            splash.restored = result
            splash.restoreDone = true
            splash.maybeFinish()
        })
    }
}
