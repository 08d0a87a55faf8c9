import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// The programme guide of one channel, day by day: what runs now (LIVE), what ended and can be
// replayed, and a chip per day. Opened from the channel list, or from the player (then "Watch
// live" simply goes back to it).
Page {
    id: page
    objectName: "guideScreen"

    // The channel's MediaItem.
    required property var channel
    property bool fromPlayer: false
    // The first-frame scroll happens once per screen.
    property bool scrolled: false

    background: Rectangle { color: Theme.background }
    header: AppBar {
        title: AppScope.isolate(guide.channelName)
        onBackRequested: page.StackView.view.pop()

        trailing: Rectangle {
            objectName: "replayChip"
            visible: guide.archiveDays > 0
            width: replayRow.implicitWidth + 20
            height: 30
            radius: 15
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
            Row {
                id: replayRow
                anchors.centerIn: parent
                spacing: 6
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    name: "history"
                    color: Theme.amber
                }
                PlainLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: AppScope.fill(qsTr("Replay: {n} days"), { n: guide.archiveDays })
                    color: Theme.lightText
                    font.pixelSize: 12
                }
            }
        }
    }

    GuideController {
        id: guide
        objectName: "guide"
        channel: page.channel
        onGuideChanged: {
            if (page.scrolled)
                programmes.positionViewAtBeginning() // another day starts at its top
            else
                page.scrollOnce()
        }
    }

    PlayerLauncher {
        id: launcher
        page: page
    }

    function dayLabel(day) {
        switch (day.offset) {
        case 0: return qsTr("Today")
        case 1: return qsTr("Tomorrow")
        case -1: return qsTr("Yesterday")
        default: return day.date
        }
    }

    function openLive() {
        if (page.fromPlayer)
            page.StackView.view.pop()
        else
            launcher.play(guide.livePlaylist())
    }

    function activate(index, watch) {
        if (watch === "live")
            openLive()
        else if (watch === "replay")
            launcher.play(guide.replayPlaylist(index))
    }

    // Once, after the first frame with programmes: the day's chip centred in its row, the
    // programme running now at 0.3 of the list's height, and the focus on it (on the day's first
    // programme when none runs now).
    function scrollOnce() {
        if (page.scrolled || guide.programmes.count === 0)
            return
        page.scrolled = true
        Qt.callLater(function () {
            if (guide.shownDay >= 0)
                days.positionViewAtIndex(guide.shownDay, ListView.Center)
            const row = Math.max(0, guide.liveRow)
            if (guide.liveRow >= 0) {
                programmes.positionViewAtIndex(guide.liveRow, ListView.Beginning)
                programmes.contentY = Math.max(programmes.originY,
                                               Math.min(programmes.contentY - programmes.height * 0.3,
                                                        programmes.originY + programmes.contentHeight - programmes.height))
            }
            programmes.currentIndex = row
            const tile = programmes.itemAtIndex(row)
            if (tile && TvNavigation.onTopScreen(tile))
                tile.forceActiveFocus(Qt.OtherFocusReason)
        })
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: guide.loading
        visible: running
    }

    // No guide, or nothing from the earliest day kept on.
    ColumnLayout {
        objectName: "emptyGuide"
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 48)
        visible: guide.loaded && guide.shownDay < 0
        spacing: 10
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56
            name: "event_busy"
            color: Theme.mutedText
        }
        PlainLabel {
            Layout.fillWidth: true
            text: qsTr("No programme guide for this channel")
            color: Theme.lightText
            font.pixelSize: 18
            font.bold: true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        PlainLabel {
            Layout.fillWidth: true
            text: qsTr("Your provider sends no guide for this channel.")
            color: Theme.mutedText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        GradientButton {
            id: watchLive
            objectName: "watchLiveButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            label: qsTr("Watch live")
            iconName: "play"
            onTapped: page.openLive()
            onVisibleChanged: if (visible) Qt.callLater(function () {
                if (TvNavigation.onTopScreen(watchLive))
                    watchLive.forceActiveFocus(Qt.OtherFocusReason)
            })
        }
    }

    ListView {
        id: days
        objectName: "dayChips"
        visible: guide.shownDay >= 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 4
        height: 40
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        model: guide.days
        keyNavigationEnabled: true
        activeFocusOnTab: false
        boundsBehavior: Flickable.StopAtBounds

        delegate: TvTap {
            id: chip
            required property var modelData
            required property int index
            readonly property bool selected: index === guide.shownDay

            objectName: "day_" + index
            grows: false
            radius: 20
            height: 40
            implicitWidth: chipText.implicitWidth + 32
            onActiveFocusChanged: if (activeFocus) days.currentIndex = index
            onTapped: guide.selectDay(index)

            background: Rectangle {
                radius: chip.radius
                color: chip.selected ? Theme.accent : Theme.surface
                border.width: chip.selected ? 0 : 1
                border.color: Theme.border
            }
            PlainLabel {
                id: chipText
                anchors.centerIn: parent
                text: page.dayLabel(chip.modelData)
                color: chip.selected ? "white" : Theme.lightText
                font.pixelSize: 14
                font.bold: chip.selected
            }
        }
    }

    ListView {
        id: programmes
        objectName: "programmeList"
        visible: guide.shownDay >= 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: days.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 12
        anchors.topMargin: 12
        spacing: 8
        clip: true
        model: guide.programmes
        // Every programme takes the focus, so that a day with nothing to watch can be read
        // through; OK does nothing where nothing can be watched. Up past the first one reaches
        // the day chips.
        keyNavigationEnabled: true
        activeFocusOnTab: false
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: TvTap {
            id: tile
            required property int index
            required property string start
            required property string stop
            required property string title
            required property string description
            required property bool running
            required property string watch
            required property bool dimmed
            required property real progress

            objectName: "programme_" + index
            width: ListView.view.width
            grows: false
            radius: 14
            opacity: dimmed ? 0.45 : 1
            hoverEnabled: watch !== ""
            implicitHeight: Math.max(64, tileRow.implicitHeight + 20)
            onActiveFocusChanged: if (activeFocus) programmes.currentIndex = index
            onTapped: page.activate(index, watch)

            background: Rectangle {
                radius: tile.radius
                color: tile.running ? Qt.lighter(Theme.surface, 1.6) : Theme.surface
            }

            RowLayout {
                id: tileRow
                anchors.fill: parent
                anchors.margins: 10
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: 14
                ColumnLayout {
                    Layout.preferredWidth: 52
                    Layout.alignment: Qt.AlignTop
                    spacing: 2
                    PlainLabel {
                        text: tile.start
                        color: tile.running ? Theme.accent : Theme.lightText
                        font.pixelSize: 15
                        font.bold: true
                    }
                    PlainLabel {
                        text: tile.stop
                        color: Theme.mutedText
                        font.pixelSize: 12
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    PlainLabel {
                        Layout.fillWidth: true
                        text: AppScope.isolate(tile.title)
                        color: Theme.lightText
                        font.pixelSize: 15
                        font.bold: true
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    PlainLabel {
                        visible: tile.description !== ""
                        Layout.fillWidth: true
                        text: tile.description
                        color: Theme.mutedText
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    Rectangle {
                        visible: tile.running
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        implicitHeight: 4
                        radius: 2
                        color: Theme.border
                        Rectangle {
                            anchors.left: parent.left
                            anchors.top: parent.top
                            anchors.bottom: parent.bottom
                            width: parent.width * tile.progress
                            radius: 2
                            color: Theme.accent
                        }
                    }
                }
                // LIVE or Replay.
                Rectangle {
                    objectName: tile.running ? "liveBadge" : "replayBadge"
                    visible: tile.watch !== ""
                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: badgeRow.implicitWidth + 14
                    implicitHeight: 24
                    radius: 6
                    color: tile.running ? "#E5243B" : Theme.placeholder
                    Row {
                        id: badgeRow
                        anchors.centerIn: parent
                        spacing: 5
                        Rectangle {
                            visible: tile.running
                            anchors.verticalCenter: parent.verticalCenter
                            width: 6
                            height: 6
                            radius: 3
                            color: "white"
                        }
                        AppIcon {
                            visible: !tile.running
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14
                            height: 14
                            name: "history"
                            color: Theme.amber
                        }
                        PlainLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            text: tile.running ? qsTr("LIVE") : qsTr("Replay")
                            color: "white"
                            font.pixelSize: 11
                            font.bold: true
                        }
                    }
                }
            }
        }
    }
}
