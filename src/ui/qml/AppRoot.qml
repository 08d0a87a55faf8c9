import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kavrin

// Everything the window shows: the navigation stack (first the splash screen) and the shared
// snack bar. Escape or Back closes the top page; F11 toggles full screen. Screens open others by file name:
// page.StackView.view.push("LiveScreen.qml") from a file in screens/ (a relative name is
// resolved against the calling file).
Item {
    id: root

    Material.theme: Material.Dark
    Material.primary: Theme.accent
    Material.accent: Theme.accent
    Material.background: Theme.background
    Material.foreground: Theme.lightText

    // "screen shown: <name>" once a screen is in place, off unless QT_LOGGING_RULES turns
    // kavrin.screens.info on: for whoever follows a session from outside (support logs, the
    // memory benchmark).
    LoggingCategory {
        id: screensLog
        name: "kavrin.screens"
        defaultLogLevel: LoggingCategory.Warning
    }

    StackView {
        id: stack
        objectName: "rootStack"
        anchors.fill: parent
        focus: true
        initialItem: "screens/SplashScreen.qml"
        replaceEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 500 } }
        replaceExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 500 } }

        onBusyChanged: if (!busy && currentItem) console.info(screensLog, "screen shown:", currentItem.objectName)

        Keys.onPressed: function (event) {
            if ((event.key === Qt.Key_Escape || event.key === Qt.Key_Back) && stack.depth > 1) {
                if (!stack.busy)
                    stack.pop()
                event.accepted = true
            }
        }
    }

    SnackBarView {}

    Component.onCompleted: {
        if (AppScope.playlistsUnreadable)
            SnackBar.show(qsTr("Your saved playlists could not be read. They are kept as they were; add a playlist to start a new list."), 15000)
    }

    // Full screen on or off, on every screen.
    Shortcut {
        sequence: "F11"
        context: Qt.WindowShortcut
        onActivated: ScreenMode.toggleFullScreen()
    }
}
