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
        screen.forceActiveFocus()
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

    Keys.onPressed: function (event) {
        if (liveOverlays.handleKey(event.key)) {
            event.accepted = true
            return
        }
        // A focused button is pressed with the remote's OK key too, not only with Space.
        const focused = screen.Window.activeFocusItem
        if (focused !== screen && focused instanceof T.AbstractButton && player.isActivationKey(event.key)) {
            event.accepted = true
            focused.clicked()
        } else if (player.handleKey(event.key)) {
            event.accepted = true
        } else if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            event.accepted = true
            screen.close()
        }
    }

    VideoItem {
        objectName: "video"
        anchors.fill: parent
        engine: player.engine
        fill: player.fill
    }

    PlayerSubtitles {
        text: player.subtitleText
        fontSize: player.subtitleFontSize
    }

    // The surface under the controls: tap shows or hides them, a double tap fits or fills,
    // a fast vertical swipe zaps live channels.
    Item {
        id: surface
        anchors.fill: parent
        TapHandler {
            onSingleTapped: player.toggleControls()
            onDoubleTapped: player.toggleFill()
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

    BusyIndicator {
        objectName: "loading"
        anchors.centerIn: parent
        running: player.loading
        visible: running
    }

    ColumnLayout {
        objectName: "error"
        anchors.centerIn: parent
        visible: player.failed
        spacing: 16
        onVisibleChanged: if (visible) retry.forceActiveFocus()

        PlayerIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "error"
            color: Theme.accent
            size: 48
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: screen.width - 48
            text: qsTr("This stream could not be played.")
            color: "white"
            font.pixelSize: 18
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Button {
            id: retry
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Retry")
            icon.source: ""
            leftPadding: 48
            PlayerIcon {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                name: "refresh"
                size: 20
            }
            onClicked: {
                player.open()
                screen.forceActiveFocus()
            }
        }
    }

    Rectangle {
        objectName: "resumeNotice"
        visible: player.resumeNoticeVisible
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: 24
        anchors.bottomMargin: player.isLive ? 24 : 96
        radius: 10
        color: Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0.9)
        implicitWidth: resumeRow.implicitWidth + 24
        implicitHeight: resumeRow.implicitHeight + 12

        RowLayout {
            id: resumeRow
            anchors.centerIn: parent
            spacing: 12
            Label {
                objectName: "resumeText"
                text: AppScope.fill(qsTr("Resumed at {time}"), { time: player.resumedAtText })
                color: "white"
            }
            Button {
                objectName: "startOverButton"
                flat: true
                text: qsTr("Start over")
                focusPolicy: Qt.TabFocus
                onClicked: player.startOver()
            }
        }
    }

    PlayerControls {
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
        onClosed: screen.forceActiveFocus()
    }

    PlayerTrackSheet {
        id: trackSheet
        player: player
        // Keys go back to the screen as soon as the sheet starts to close.
        onAboutToHide: screen.forceActiveFocus()
    }
}
