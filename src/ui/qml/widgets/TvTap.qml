import QtQuick
import QtQuick.Controls
import Kavrin

// The focusable, tappable wrapper of every large interactive element. Put the content inside;
// `tapped` runs on a click, a tap, Enter, Return, Select or Space, `longPressed` on a long press.
// While it has focus and keys are in use, it grows a little and shows a white frame.
AbstractButton {
    id: tap

    property real radius: 0
    // Ask for focus when first shown, only if the screen holding it is the top one.
    property bool autofocus: false
    // Rows of a list keep their size when focused; tiles and buttons grow.
    property bool grows: true
    // Still focusable, but activation does nothing (a busy button).
    property bool blocked: false
    readonly property bool showFrame: activeFocus && TvNavigation.focusVisible

    signal tapped()
    signal longPressed()

    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    padding: 0
    z: showFrame ? 1 : 0
    scale: showFrame && grows ? Theme.focusScale : 1.0
    Behavior on scale { NumberAnimation { duration: Theme.focusAnimationMs; easing.type: Easing.OutCubic } }

    onClicked: activate()
    onPressAndHold: if (!blocked) longPressed()
    onActiveFocusChanged: if (activeFocus) TvNavigation.ensureVisible(tap)
    Keys.onPressed: function (event) {
        // Keys of a focused button inside (a row's heart) are that button's.
        if (tap.Window.activeFocusItem !== tap)
            return
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
            if (!event.isAutoRepeat)
                tap.activate()
            event.accepted = true
        }
    }

    function activate() {
        if (!blocked)
            tapped()
    }

    Component.onCompleted: if (autofocus) Qt.callLater(claimFocus)
    function claimFocus() {
        if (TvNavigation.onTopScreen(tap))
            tap.forceActiveFocus(Qt.OtherFocusReason)
    }

    // The response area: faint while hovered or focused, brighter while pressed.
    Rectangle {
        anchors.fill: parent
        z: 2
        radius: tap.radius
        color: "white"
        opacity: tap.pressed ? 0.14 : tap.showFrame ? 0.06 : tap.hovered ? 0.04 : 0
    }

    Rectangle {
        objectName: "tv-focus-frame"
        anchors.fill: parent
        z: 3
        radius: tap.radius
        color: "transparent"
        border.width: Theme.focusFrameWidth
        border.color: tap.showFrame ? "white" : "transparent"
    }
}
