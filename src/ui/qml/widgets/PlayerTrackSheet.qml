import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// The audio and subtitle choice, a sheet from the bottom edge. It is filled from the
// player each time it opens; choosing a track applies it and closes the sheet.
Drawer {
    id: sheet
    required property PlayerController player

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min(implicitHeight, (parent ? parent.height : 0) * 0.85)
    implicitHeight: Math.max(list.contentHeight, noTracks.implicitHeight + 48) + 32
    modal: true
    focus: true
    interactive: opened // no edge swipe opens it: vertical swipes zap channels
    background: Rectangle { color: Theme.surface; radius: 12 }
    // The video goes dark behind the sheet.
    Overlay.modal: Rectangle { color: "#99000000" }

    function show() {
        const sheetChoices = player.trackSheet(qsTr("Track {n}"))
        const rows = []
        for (const track of sheetChoices.audio)
            rows.push({ section: "audio", kind: "audio", trackId: track.id, label: track.label, selected: track.selected })
        if (sheetChoices.subtitles.length > 0) {
            rows.push({ section: "subtitles", kind: "subtitle", trackId: "no", label: qsTr("Off"),
                        selected: sheetChoices.subtitlesOff })
            for (const track of sheetChoices.subtitles)
                rows.push({ section: "subtitles", kind: "subtitle", trackId: track.id, label: track.label,
                            selected: track.selected })
        }
        tracks.clear()
        for (const row of rows)
            tracks.append(row)
        // Start on the audio track in use, else on the subtitle choice in use.
        let start = 0
        for (let i = 0; i < rows.length; ++i) {
            if (rows[i].selected) {
                start = i
                break
            }
        }
        list.currentIndex = start
        open()
    }

    function choose(kind, trackId) {
        if (kind === "audio")
            player.chooseAudioTrack(trackId)
        else
            player.chooseSubtitleTrack(trackId)
        close()
    }

    onClosed: player.trackSheetClosed()

    ListModel { id: tracks }

    ListView {
        id: list
        objectName: "trackList"
        anchors.fill: parent
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        // A sheet lives in the window's overlay; it mirrors itself rather than rely on its host.
        LayoutMirroring.enabled: AppScope.rtl
        LayoutMirroring.childrenInherit: true
        clip: true
        model: tracks
        keyNavigationEnabled: true
        focus: true // the sheet takes the keys while it is open
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        section.property: "section"
        section.delegate: RowLayout {
            id: heading
            required property string section
            width: ListView.view.width
            spacing: 10
            Item { implicitWidth: 10 }
            PlayerIcon {
                name: heading.section === "audio" ? "audio" : "subtitles"
                color: Theme.mutedText
                size: 18
            }
            PlainLabel {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                text: heading.section === "audio" ? qsTr("Audio") : qsTr("Subtitles")
                color: Theme.mutedText
                font.bold: true
            }
        }

        delegate: ItemDelegate {
            id: tile
            required property int index
            required property string kind
            required property string trackId
            required property string label
            required property bool selected

            objectName: "track_" + kind + "_" + trackId
            width: ListView.view.width
            highlighted: ListView.isCurrentItem
            focusPolicy: Qt.NoFocus
            contentItem: RowLayout {
                spacing: 14
                PlayerIcon {
                    objectName: "trackMark"
                    name: tile.selected ? "checked" : "unchecked"
                    color: tile.selected ? Theme.accent : Theme.mutedText
                    size: 22
                }
                PlainLabel {
                    Layout.fillWidth: true
                    text: tile.label
                    // On the leading edge whatever the script of the label.
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    font.bold: tile.selected
                    color: Theme.lightText
                }
            }
            onClicked: sheet.choose(tile.kind, tile.trackId)
        }

        Keys.onPressed: function (event) {
            if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
                sheet.close()
                event.accepted = true
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select
                    || event.key === Qt.Key_Space) {
                const row = tracks.get(currentIndex)
                if (row)
                    sheet.choose(row.kind, row.trackId)
                event.accepted = true
            }
        }
    }

    PlainLabel {
        id: noTracks
        objectName: "noTracks"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: tracks.count === 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("This video has no other audio or subtitle tracks.")
        color: Theme.mutedText
    }
}
