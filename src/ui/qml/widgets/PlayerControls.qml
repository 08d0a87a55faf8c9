import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// The overlay over the video: top row, the centre buttons and the seek bar, on a gradient
// that keeps the text legible. It holds no state: everything comes from the player.
Item {
    id: controls
    required property PlayerController player
    // Where the now/next line of live channels plugs in (made anew for each channel).
    property Component nowNextLine: null

    signal back()
    signal guide()
    // An arrow the focused control passes on to the screen's navigation.
    signal navigate(int key)

    // The controls the arrows move between, in no particular order (the screen picks the
    // nearest one in the direction pressed).
    readonly property var buttons: [backButton, guideButton, tracksButton, favoriteButton, fillButton, muteButton,
        volumeSlider, previousButton, replayButton, playButton, forwardButton, nextButton, progressBar.seekBar]
    readonly property Item centreButton: playButton

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#CC000000" }
            GradientStop { position: 0.30; color: "transparent" }
            GradientStop { position: 0.65; color: "transparent" }
            GradientStop { position: 1.0; color: "#CC000000" }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            PlayerTopButton {
                id: backButton
                objectName: "backButton"
                iconName: "back"
                onClicked: controls.back()
            }
            // The gradient is an item, not a Rectangle's gradient: white text needs it behind.
            BrandGradient {
                objectName: "channelNumber"
                visible: controls.player.isLive
                radius: 6
                implicitWidth: numberText.implicitWidth + 16
                implicitHeight: numberText.implicitHeight + 6
                Text {
                    id: numberText
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: controls.player.channelNumber
                    color: "white"
                    font.weight: Font.ExtraBold
                    font.pixelSize: 16
                }
            }
            Artwork {
                objectName: "channelLogo"
                visible: controls.player.isLive && controls.player.logo.length > 0
                implicitWidth: 56
                implicitHeight: 36
                url: controls.player.logo
                placeholderIcon: "tv"
            }
            PlainLabel {
                objectName: "title"
                Layout.fillWidth: true
                text: controls.player.title
                horizontalAlignment: Text.AlignLeft // next to the back button in either direction
                elide: Text.ElideRight
                maximumLineCount: 1
                color: "white"
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            Rectangle {
                objectName: "liveBadge"
                visible: controls.player.isLive
                radius: 4
                color: "#E53935"
                implicitWidth: liveText.implicitWidth + 14
                implicitHeight: liveText.implicitHeight + 6
                Text {
                    id: liveText
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: qsTr("LIVE")
                    color: "white"
                    font.weight: Font.Bold
                    font.pixelSize: 13
                }
            }
            PlayerTopButton {
                id: guideButton
                objectName: "guideButton"
                visible: controls.player.isLive && controls.player.guideAvailable
                iconName: "guide"
                tip: qsTr("Guide")
                onClicked: controls.guide()
            }
            PlayerTopButton {
                id: tracksButton
                objectName: "tracksButton"
                visible: controls.player.hasTracks
                iconName: "subtitles"
                tip: qsTr("Audio") + " / " + qsTr("Subtitles")
                onClicked: controls.player.showTracks()
            }
            PlayerTopButton {
                id: favoriteButton
                objectName: "favoriteButton"
                iconName: controls.player.isFavorite ? "heart" : "heartOutline"
                iconColor: controls.player.isFavorite ? Theme.accent : "white"
                onClicked: controls.player.toggleFavorite()
            }
            PlayerTopButton {
                id: fillButton
                objectName: "fillButton"
                iconName: controls.player.fill ? "fit" : "fill"
                tip: controls.player.fill ? qsTr("Fit") : qsTr("Fill")
                onClicked: controls.player.toggleFill()
            }
            PlayerTopButton {
                id: muteButton
                objectName: "muteButton"
                iconName: controls.player.volume.muted || controls.player.volume.level === 0 ? "volumeOff" : "volume"
                tip: controls.player.volume.muted ? qsTr("Sound on") : qsTr("Mute")
                onClicked: controls.player.volume.toggleMute()
            }
            // OK takes hold of the level: then the arrows set it, and OK or Back lets go. Until
            // then the arrows move on, as from any other control.
            Slider {
                id: volumeSlider
                objectName: "volumeSlider"
                property bool adjusting: false
                implicitWidth: 110
                focusPolicy: Qt.TabFocus
                from: 0
                to: 100
                stepSize: 5
                onMoved: controls.player.volume.level = Math.round(value)
                onActiveFocusChanged: adjusting = false
                // Follows the keys and the wheel too, except while the user drags.
                Binding on value {
                    when: !volumeSlider.pressed
                    value: controls.player.volume.muted ? 0 : controls.player.volume.level
                    restoreMode: Binding.RestoreNone
                }
                Keys.onPressed: function (event) {
                    const key = event.key
                    if (key === Qt.Key_Return || key === Qt.Key_Enter || key === Qt.Key_Select
                            || (volumeSlider.adjusting && (key === Qt.Key_Escape || key === Qt.Key_Back))) {
                        volumeSlider.adjusting = !volumeSlider.adjusting
                    } else if (key === Qt.Key_Left || key === Qt.Key_Right) {
                        if (!volumeSlider.adjusting)
                            controls.navigate(key)
                        else if ((key === Qt.Key_Right) !== volumeSlider.mirrored)
                            controls.player.volume.up()
                        else
                            controls.player.volume.down()
                    } else {
                        return
                    }
                    event.accepted = true
                }
                // The same ring as the buttons beside it; the accent while the level is held.
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: "transparent"
                    border.width: volumeSlider.activeFocus ? 3 : 0
                    border.color: volumeSlider.adjusting ? Theme.accent : "white"
                }
            }
        }

        // The now/next line of the channel, made anew when the channel changes. Its root
        // receives the channel (a MediaItem) in a `channel` property.
        Repeater {
            objectName: "nowNextLine"
            model: controls.player.isLive && controls.nowNextLine ? [controls.player.itemId] : []
            delegate: Loader {
                Layout.maximumWidth: 520
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignLeading
                sourceComponent: controls.nowNextLine
                onLoaded: item.channel = controls.player.currentItem
            }
        }

        Item { Layout.fillHeight: true }

        Row {
            objectName: "centreRow"
            Layout.alignment: Qt.AlignHCenter
            spacing: 24
            // Playback controls follow the direction of time, in every language.
            LayoutMirroring.enabled: false

            PlayerRoundButton {
                id: previousButton
                objectName: "previousButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: controls.player.canSkip
                iconName: "previous"
                onClicked: controls.player.jump(-1)
            }
            PlayerRoundButton {
                id: replayButton
                objectName: "replayButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: !controls.player.isLive
                iconName: "replay10"
                onClicked: controls.player.seek(-10000)
            }
            PlayerRoundButton {
                id: playButton
                objectName: "playButton"
                anchors.verticalCenter: parent.verticalCenter
                primary: true
                iconName: controls.player.playing ? "pause" : "play"
                // Hidden while loading, yet it keeps its place and still answers a press.
                opacity: controls.player.showPlayButton ? 1 : 0
                onClicked: controls.player.togglePlay()
            }
            PlayerRoundButton {
                id: forwardButton
                objectName: "forwardButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: !controls.player.isLive
                iconName: "forward10"
                onClicked: controls.player.seek(10000)
            }
            PlayerRoundButton {
                id: nextButton
                objectName: "nextButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: controls.player.canSkip
                iconName: "next"
                onClicked: controls.player.jump(1)
            }
        }

        Item { Layout.fillHeight: true }

        PlayerProgressBar {
            id: progressBar
            objectName: "progressBar"
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            Layout.fillWidth: true
            visible: !controls.player.isLive
            player: controls.player
        }
    }
}
