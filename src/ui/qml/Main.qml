import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kavrin

ApplicationWindow {
    id: window
    width: 1280
    height: 800
    visible: true
    title: "KAVRIN 4K"
    color: Theme.background

    Material.theme: Material.Dark
    Material.primary: Theme.accent
    Material.accent: Theme.accent
    Material.background: Theme.background
    Material.foreground: Theme.lightText

    // Arabic mirrors the whole interface.
    LayoutMirroring.enabled: AppScope.rtl
    LayoutMirroring.childrenInherit: true

    StackView {
        id: stack
        objectName: "rootStack"
        anchors.fill: parent
        initialItem: splashComponent
        replaceEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 500 } }
        replaceExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 500 } }
    }

    Component {
        id: splashComponent
        SplashScreen {
            onFinished: function (restored) {
                stack.replace(null, restored ? "screens/HomeScreen.qml" : "screens/AddPlaylistScreen.qml",
                              restored ? {} : { addAnother: false })
            }
        }
    }
}
