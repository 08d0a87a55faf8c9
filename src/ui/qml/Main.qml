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

    // Its size, place and maximised state from last time, kept from now on.
    Component.onCompleted: ScreenMode.attachWindow(window)

    // "Exit?" confirmed on the home screen.
    Connections {
        target: AppScope
        function onExitRequested() { Qt.quit() }
    }

    AppRoot {
        anchors.fill: parent
        focus: true
    }
}
