import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Kavrin

// The full-screen player. Opened with a PlayerPlaylist (in `playlist`) made by the screen
// that starts playback; closes with the back button, Escape or the platform's back key.
Page {
    id: screen
    objectName: "playerScreen"
    required property var playlist
    // The guide screen plugs in here: pushed with {channel, fromPlayer: true} for the current
    // channel; the Guide button and key appear once it is set.
    property Component guideScreen: null
    // The now/next line of live channels plugs in here (see PlayerControls).
    property Component nowNextLine: null

    background: Rectangle { color: "black" }
    focus: true

    function close() {
        if (StackView.view)
            StackView.view.pop()
    }

    PlayerController {
        id: player
        objectName: "player"
        playlist: screen.playlist
        guideAvailable: screen.guideScreen !== null
        onGuideRequested: screen.StackView.view.push(screen.guideScreen,
                                                     { channel: player.currentItem, fromPlayer: true })
        onTracksRequested: trackSheet.show()
        // Hidden controls give the keys back to the screen (the key table applies again).
        onControlsVisibleChanged: Qt.callLater(screen.keepFocus)
        onStateChanged: {
            if (reconnecting !== screen.reconnecting) {
                screen.reconnecting = reconnecting
                if (reconnecting) // the picture the stream was lost on
                    lastFrame.scheduleUpdate()
            }
            Qt.callLater(screen.keepFocus)
        }
    }
    property bool reconnecting: false
    // The keys to the screen itself (the key table). The page is a focus scope: it would hand
    // them back to the control focused last.
    function focusSelf() {
        const focused = Window.activeFocusItem
        if (focused && focused !== screen)
            focused.focus = false
        screen.forceActiveFocus()
    }
    // The focus never stays on something that is hidden or gone.
    function keepFocus() {
        const focused = Window.activeFocusItem
        if (focused === screen || trackSheet.opened || help.visible)
            return
        if (!focused || !reachable(focused) || (inControls() && !player.controlsVisible))
            screen.focusSelf()
    }

    Component.onCompleted: {
        player.setUp()
        maybeOpen()
    }
    Component.onDestruction: player.tearDown()
    StackView.onRemoved: player.tearDown()
    StackView.onActivated: {
        // Back from the guide, or from anything else on top: settings may have changed.
        player.refreshSettings()
        player.returnFromGuide()
        // A message that appeared while the page was coming in keeps its button focused.
        if (!focusNotice(message.buttons))
            screen.focusSelf()
    }

    property bool opened: false
    onVisibleChanged: maybeOpen()
    Window.onWindowChanged: maybeOpen()
    function maybeOpen() {
        if (opened || !visible || !Window.window)
            return
        opened = true
        player.openAfterFirstFrame(Window.window)
    }

    // ---- keys (the whole key map of the player, in one place; README "Keys")

    // Everything the arrows can reach: the controls while they are shown, and the buttons of
    // the notices over the video.
    function focusables() {
        const items = message.buttons.concat([startOver])
        return controls.opacity > 0 && player.controlsVisible ? items.concat(controls.buttons) : items
    }
    function reachable(item) {
        return item && item.visible && item.enabled && item.width > 0 && item.opacity > 0
    }
    function inControls() {
        const focused = Window.activeFocusItem
        return focused !== null && controls.buttons.indexOf(focused) >= 0
    }
    // The nearest reachable item in the direction of the arrow: left and right stay in the
    // row, up and down go to the nearest row, then to the nearest item in it.
    function moveFocus(key) {
        const from = Window.activeFocusItem
        const a = from.mapToItem(screen, from.width / 2, from.height / 2)
        let best = null
        let bestScore = Infinity
        for (const item of focusables()) {
            if (item === from || !reachable(item))
                continue
            const b = item.mapToItem(screen, item.width / 2, item.height / 2)
            const dx = b.x - a.x
            const dy = b.y - a.y
            let score = Infinity
            if (key === Qt.Key_Left || key === Qt.Key_Right) {
                const ahead = key === Qt.Key_Right ? dx : -dx
                if (ahead > 1 && Math.abs(dy) < Math.max(from.height, item.height))
                    score = ahead
            } else {
                const ahead = key === Qt.Key_Down ? dy : -dy
                if (ahead > Math.min(from.height, item.height) / 2)
                    score = Math.round(ahead / 16) * 100000 + Math.abs(dx)
            }
            if (score < bestScore) {
                best = item
                bestScore = score
            }
        }
        if (best)
            best.forceActiveFocus(Qt.TabFocusReason)
        return best !== null
    }
    // The explicit step into the controls: the play button, or the first notice button shown.
    function enterControls() {
        player.showControlsNow()
        if (!focusNotice(message.buttons.concat([startOver])))
            controls.centreButton.forceActiveFocus(Qt.TabFocusReason)
    }
    // The first of `buttons` that is shown, focused; false when there is none.
    function focusNotice(buttons) {
        for (const item of buttons) {
            if (reachable(item)) {
                item.forceActiveFocus(Qt.TabFocusReason)
                return true
            }
        }
        return false
    }
    function isArrow(key) {
        return key === Qt.Key_Left || key === Qt.Key_Right || key === Qt.Key_Up || key === Qt.Key_Down
    }
    function isBack(key) {
        return key === Qt.Key_Escape || key === Qt.Key_Back
    }

    function handleKey(event) {
        const key = event.key
        const focused = screen.Window.activeFocusItem
        const onButton = focused !== screen && focused !== null
        if (help.visible) { // any key closes the help
            help.visible = false
            return true
        }
        if (key === Qt.Key_F1 || key === Qt.Key_Question || event.text === "?") {
            help.visible = true
            return true
        }
        if (isBack(key)) {
            if (inControls()) { // leaves the controls before it closes the player
                screen.focusSelf()
                player.scheduleHide()
            } else if (player.nextEpisodeIn > 0) {
                player.cancelNextEpisode()
            } else {
                screen.close()
            }
            return true
        }
        // A focused button is pressed with the remote's OK key too, not only with Space.
        if (onButton && focused instanceof T.AbstractButton && player.isActivationKey(key)) {
            focused.clicked()
            player.scheduleHide()
            return true
        }
        // Live TV: the channel list, the mini-guide and the last channel, over the picture. Retry
        // of a channel that failed keeps OK; the arrows still zap and open the lists.
        const onLiveMessage = player.isLive && message.buttons.indexOf(focused) >= 0
        if ((!onButton || onLiveMessage) && liveOverlays.handleKey(key))
            return true
        if (isArrow(key) && player.controlsVisible && onButton && !onLiveMessage) {
            moveFocus(key)
            player.showControlsNow()
            return true
        }
        // With the controls shown, OK (and Down where it does not zap) steps into them.
        if (player.controlsVisible && !onButton && player.typedNumber.length === 0
                && (player.isActivationKey(key) || (key === Qt.Key_Down && !player.isLive))) {
            enterControls()
            return true
        }
        return player.handleKey(key)
    }

    Keys.onPressed: function (event) {
        if (handleKey(event))
            event.accepted = true
    }
    // Moving among the controls keeps them shown.
    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() {
            if (screen.inControls())
                player.scheduleHide()
        }
    }

    // ---- what is drawn, from the bottom up

    VideoItem {
        id: video
        objectName: "video"
        anchors.fill: parent
        engine: player.engine
        fill: player.fill
    }

    // The last picture of a lost live stream, kept while it reconnects.
    ShaderEffectSource {
        id: lastFrame
        anchors.fill: video
        sourceItem: video
        live: false
        visible: player.reconnecting
    }

    PlayerSubtitles {
        text: player.subtitleText
        fontSize: player.subtitleFontSize
        // Above the seek bar and the centre buttons while the controls are shown.
        bottomMargin: player.controlsVisible ? (player.isLive ? 96 : 120) : 24
    }

    // The surface under the controls: tap shows or hides them; a double click toggles full
    // screen (a double tap on a touch screen fits or fills); the wheel sets the sound; a fast
    // vertical swipe zaps live channels.
    Item {
        id: surface
        anchors.fill: parent
        TapHandler {
            onSingleTapped: player.toggleControls()
            onDoubleTapped: function (eventPoint) {
                if (eventPoint.device.type === PointerDevice.TouchScreen)
                    player.toggleFill()
                else
                    ScreenMode.toggleFullScreen()
            }
        }
        WheelHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: function (event) {
                if (event.angleDelta.y > 0)
                    player.volume.up()
                else if (event.angleDelta.y < 0)
                    player.volume.down()
            }
        }
        DragHandler {
            id: swipe
            target: null
            xAxis.enabled: false
            enabled: player.isLive
            property real velocity: 0
            onCentroidChanged: if (active) velocity = centroid.velocity.y
            onActiveChanged: {
                if (!active)
                    player.swipe(velocity)
                velocity = 0
            }
        }
    }

    // Dims the last frame under "Reconnecting…" and the end of a film.
    Rectangle {
        anchors.fill: parent
        color: "#99000000"
        visible: player.reconnecting || player.ended || player.nextEpisodeIn > 0
    }

    BusyIndicator {
        objectName: "loading"
        anchors.centerIn: parent
        running: player.loading
        visible: running
    }

    PlayerControls {
        id: controls
        objectName: "controls"
        anchors.fill: parent
        player: player
        nowNextLine: screen.nowNextLine
        opacity: player.controlsVisible ? 1 : 0
        visible: opacity > 0
        // Hidden controls let taps through to the surface.
        enabled: player.controlsVisible
        Behavior on opacity { NumberAnimation { duration: 250 } }
        onBack: screen.close()
        onGuide: player.openGuide()
        onNavigate: function (key) {
            screen.moveFocus(key)
            player.showControlsNow()
        }
    }

    // Above the centre buttons, never over them.
    PlayerMessage {
        id: message
        player: player
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.verticalCenter
        anchors.bottomMargin: 56
        width: Math.min(parent.width - 48, 640)
        onBack: screen.close()
    }

    Rectangle {
        objectName: "resumeNotice"
        visible: player.resumeNoticeVisible
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: 24
        anchors.bottomMargin: player.isLive ? 24 : 96
        radius: 12
        color: "#E6000000"
        border.color: Qt.rgba(1, 1, 1, 0.2)
        implicitWidth: resumeRow.implicitWidth + 32
        implicitHeight: resumeRow.implicitHeight + 20

        RowLayout {
            id: resumeRow
            anchors.centerIn: parent
            spacing: 16
            PlainLabel {
                objectName: "resumeText"
                text: AppScope.fill(qsTr("Resumed at {time}"), { time: player.resumedAtText })
                color: "white"
                font.pixelSize: 16
            }
            PlayerTextButton {
                id: startOver
                objectName: "startOverButton"
                implicitHeight: 38
                text: qsTr("Start over")
                iconName: "refresh"
                onClicked: {
                    player.startOver()
                    screen.focusSelf()
                }
            }
        }
    }

    // The channel number typed with the digit keys.
    Text {
        textFormat: Text.PlainText
        objectName: "typedNumber"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 40
        visible: player.typedNumber.length > 0
        text: player.typedNumber
        color: "white"
        font.pixelSize: 96
        font.weight: Font.ExtraBold
        style: Text.Outline
        styleColor: "black"
    }

    PlayerVolumeNotice {
        objectName: "volumeNotice"
        volume: player.volume
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 88
    }

    PlayerLiveOverlays {
        id: liveOverlays
        anchors.fill: parent
        player: player
        playlist: screen.playlist
        onTune: function (playlist) {
            screen.playlist = playlist
            player.open()
        }
        onClosed: screen.focusSelf()
    }

    PlayerTrackSheet {
        id: trackSheet
        player: player
        // Keys go back to the screen as soon as the sheet starts to close.
        onAboutToHide: screen.focusSelf()
    }

    PlayerHelp {
        id: help
        objectName: "help"
        anchors.fill: parent
    }
}
