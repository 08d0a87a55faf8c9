import QtQuick
import QtQuick.Controls
import Kavrin

// The focusable, tappable wrapper of every large interactive element. Put the content inside;
// `tapped` runs on a click, a tap, Enter, Return, Select or Space, `longPressed` on a long press.
// With `holdable`, OK held for 600 ms or the Menu/Info key is the remote's long press (OK then
// acts on release). A row with buttons of its own names the first in `innerStart`: the arrow
// towards the trailing edge enters it, the other arrow from it comes back to the row.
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
    property bool holdable: false
    property Item innerStart: null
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
    onActiveFocusChanged: {
        if (activeFocus)
            TvNavigation.ensureVisible(tap)
        else
            okHold.finish() // a hold that lost the focus ends without a tap
    }

    function isOk(key) {
        return key === Qt.Key_Return || key === Qt.Key_Enter || key === Qt.Key_Select
    }

    Keys.onPressed: function (event) {
        const own = tap.Window.activeFocusItem === tap
        const trailingKey = tap.mirrored ? Qt.Key_Left : Qt.Key_Right
        const leadingKey = tap.mirrored ? Qt.Key_Right : Qt.Key_Left
        if (tap.innerStart && tap.innerStart.visible) {
            if (own && event.key === trailingKey) {
                tap.innerStart.forceActiveFocus(Qt.TabFocusReason)
                event.accepted = true
                return
            }
            if (!own && event.key === leadingKey && tap.Window.activeFocusItem === tap.innerStart) {
                tap.forceActiveFocus(Qt.TabFocusReason)
                event.accepted = true
                return
            }
        }
        // Other keys of a focused button inside (a row's heart) are that button's.
        if (!own)
            return
        if (tap.isOk(event.key)) {
            event.accepted = true
            if (event.isAutoRepeat)
                return
            if (tap.holdable)
                okHold.begin()
            else
                tap.activate()
        } else if (tap.holdable && (event.key === Qt.Key_Menu || event.key === Qt.Key_Info)) {
            event.accepted = true
            if (!event.isAutoRepeat && !tap.blocked)
                tap.longPressed()
        }
    }
    Keys.onReleased: function (event) {
        if (!tap.isOk(event.key) || event.isAutoRepeat || !okHold.down)
            return
        event.accepted = true
        if (okHold.finish())
            tap.activate()
    }

    // OK held on a holdable tile: a long press once 600 ms have passed, else a tap on release.
    Timer {
        id: okHold
        property bool down: false
        property bool held: false
        interval: 600
        function begin() {
            down = true
            held = false
            restart()
        }
        // True when the release is a tap.
        function finish() {
            stop()
            const tapped = down && !held
            down = false
            return tapped
        }
        onTriggered: {
            held = true
            if (!tap.blocked)
                tap.longPressed()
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
