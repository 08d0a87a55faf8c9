import QtQuick
import QtQuick.Controls
import Kavrin

// The guide of the channel playing, over the picture at the trailing side: today's programmes
// from the one on air on, earlier ones above it. OK on an ended programme that can be replayed
// plays it (`replay(playlist)`); on the one on air it closes. Back or Escape closes.
FocusScope {
    id: mini

    property bool shown: false
    // The MediaItem playing.
    property var channel
    signal replay(var playlist)

    visible: shown
    width: Math.min(parent.width * 0.42, 460)
    height: parent.height
    x: LayoutMirroring.enabled ? 0 : parent.width - width

    function open() {
        loader.active = false // the guide of the channel playing now
        shown = true
        loader.active = true
        mini.forceActiveFocus()
    }
    function close() {
        shown = false
        mini.focus = false // as the channel list: the screen must not hand the focus back here
    }

    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            mini.close()
            event.accepted = true
        } else if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.92)
    }

    Loader {
        id: loader
        anchors.fill: parent
        anchors.margins: 16
        active: false
        focus: true
        sourceComponent: FocusScope {
            focus: true

            GuideController {
                id: guide
                objectName: "miniGuide"
                channel: mini.channel
                onGuideChanged: {
                    programmes.currentIndex = Math.max(guide.liveRow, 0)
                    programmes.positionViewAtIndex(programmes.currentIndex, ListView.Beginning)
                }
            }

            PlainLabel {
                id: heading
                width: parent.width
                text: guide.channelName
                color: Theme.lightText
                font.pixelSize: 18
                font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }

            PlainLabel {
                anchors.centerIn: parent
                visible: guide.loaded && programmes.count === 0
                text: qsTr("No programme guide for this channel")
                color: Theme.mutedText
            }

            ListView {
                id: programmes
                objectName: "miniGuideList"
                y: heading.height + 12
                width: parent.width
                height: parent.height - y
                clip: true
                spacing: 4
                model: guide.programmes
                focus: true
                keyNavigationEnabled: true
                highlightMoveDuration: 0
                boundsBehavior: Flickable.StopAtBounds

                Keys.onPressed: function (event) {
                    if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Select)
                        return
                    event.accepted = true
                    if (event.isAutoRepeat || programmes.currentItem === null)
                        return
                    if (programmes.currentItem.watch === "replay")
                        mini.replay(guide.replayPlaylist(programmes.currentIndex))
                    mini.close()
                }

                delegate: Rectangle {
                    required property int index
                    required property string start
                    required property string title
                    required property string watch
                    required property bool dimmed
                    readonly property bool current: ListView.isCurrentItem && programmes.activeFocus

                    objectName: "miniProgramme_" + index
                    width: ListView.view.width
                    height: 48
                    radius: 8
                    color: watch === "live" ? "#3A2340" : current ? Theme.border : "transparent"
                    border.width: current ? 2 : 0
                    border.color: "white"
                    opacity: dimmed ? 0.5 : 1

                    Row {
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10
                        spacing: 10
                        PlainLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 48
                            text: start
                            color: watch === "live" ? Theme.amber : Theme.mutedText
                        }
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: watch === "replay"
                            width: 14
                            height: 14
                            name: "history"
                            color: Theme.amber
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 48 - 34
                            text: title
                            textFormat: Text.PlainText
                            color: Theme.lightText
                            font.bold: watch === "live"
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
            }
        }
    }
}
