import QtQuick
import QtQuick.Controls
import Kavrin

// Restores the saved playlist while the logo shows (at least 1200 ms), then replaces the whole
// history with the home screen, or with the add-playlist screen when no playlist is saved.
Page {
    id: splash
    objectName: "splashScreen"
    background: Rectangle { color: Theme.background }

    // Emitted with true (home) or false (add a playlist) as the splash screen leads on.
    signal finished(bool restored)

    property bool restoreDone: false
    property bool restored: false
    property bool delayDone: false

    TovraLogo {
        id: logo
        anchors.centerIn: parent
        width: Math.min(implicitWidth, splash.width - 48)
        size: 84
    }

    LoadProgressNote {
        objectName: "loadProgress"
        anchors.top: logo.bottom
        anchors.topMargin: 24
        anchors.horizontalCenter: parent.horizontalCenter
        running: !splash.restoreDone
    }

    Timer {
        id: minimumDelay
        interval: 1200
        onTriggered: { splash.delayDone = true; splash.maybeFinish() }
    }

    function maybeFinish() {
        if (!restoreDone || !delayDone || !splash.StackView.view)
            return
        finished(restored)
        splash.StackView.view.replace(null, restored ? "HomeScreen.qml" : "AddPlaylistScreen.qml",
                                      restored ? {} : { addAnother: false })
    }

    Component.onCompleted: {
        // Both start together; the screen leads on when both are done.
        minimumDelay.start()
        AppScope.restore().then(function (result) {
            if (!splash)
                return
            splash.restored = result
            splash.restoreDone = true
            splash.maybeFinish()
        })
    }
}
