import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// One series: cover, genre and plot, a chip per season and the episodes of the chosen season.
// An episode plays with the rest of its season queued behind it.
Page {
    id: page
    objectName: "seriesDetailScreen"

    // The series' MediaItem.
    required property var item

    background: Rectangle { color: Theme.background }
    header: AppBar {
        title: AppScope.isolate(series.name)
        onBackRequested: page.StackView.view.pop()

        trailing: IconButton {
            objectName: "heartButton"
            tip: qsTr("Favorites")
            contentItem: AppIcon {
                name: series.favorite ? "heart_filled" : "heart"
                color: series.favorite ? Theme.accent : Theme.lightText
            }
            onClicked: series.toggleFavorite()
        }
    }

    SeriesController {
        id: series
        objectName: "series"
        item: page.item
    }

    PlayerLauncher {
        id: launcher
        page: page
    }

    // Once loaded, the first episode takes the focus (the first season chip when there is none).
    function focusStart() {
        if (!series.loaded || !TvNavigation.onTopScreen(column) || TvNavigation.hasFocusWithin(column))
            return
        const first = episodeTiles.itemAt(0)
        if (first)
            first.forceActiveFocus(Qt.OtherFocusReason)
        else
            TvNavigation.focusFirst(column)
    }
    Connections {
        target: series
        function onLoadChanged() { Qt.callLater(page.focusStart) }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: series.loading
        visible: running
    }

    ErrorRetry {
        anchors.fill: parent
        visible: series.failed
        message: series.errorText
        onRetry: series.retry()
    }

    Flickable {
        id: scroller
        objectName: "seriesPage"
        anchors.fill: parent
        visible: series.loaded
        contentHeight: Math.max(column.implicitHeight + 24, height)
        boundsBehavior: Flickable.DragAndOvershootBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            width: scroller.width - 32
            spacing: 16

            // The header: cover beside the name, genre and plot.
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 16
                Rectangle {
                    Layout.preferredWidth: 110
                    Layout.preferredHeight: 160
                    Layout.alignment: Qt.AlignTop
                    radius: 12
                    color: Theme.placeholder
                    clip: true
                    Artwork {
                        anchors.fill: parent
                        url: series.cover
                        placeholderIcon: "video_library"
                        fillMode: Image.PreserveAspectCrop
                    }
                    CornerMask {
                        anchors.fill: parent
                        radius: 12
                        color: Theme.background
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 6
                    PlainLabel {
                        objectName: "seriesName"
                        Layout.fillWidth: true
                        text: AppScope.isolate(series.name)
                        color: Theme.lightText
                        font.pixelSize: 24
                        font.weight: Font.ExtraBold
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    PlainLabel {
                        objectName: "genre"
                        visible: series.genre !== ""
                        Layout.fillWidth: true
                        text: series.genre
                        color: Theme.amber
                        font.pixelSize: 13
                        horizontalAlignment: Text.AlignLeft
                    }
                    PlainLabel {
                        objectName: "plot"
                        visible: series.plot !== ""
                        Layout.fillWidth: true
                        text: series.plot
                        color: Theme.mutedText
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                        maximumLineCount: 6
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }

            ListView {
                id: seasons
                objectName: "seasonChips"
                visible: series.seasons.length > 0
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                orientation: ListView.Horizontal
                spacing: 8
                clip: true
                model: series.seasons
                keyNavigationEnabled: true
                activeFocusOnTab: false
                boundsBehavior: Flickable.StopAtBounds

                delegate: TvTap {
                    id: chip
                    required property int modelData
                    required property int index
                    readonly property bool selected: modelData === series.currentSeason

                    objectName: "season_" + modelData
                    grows: false
                    radius: 20
                    height: 40
                    implicitWidth: chipText.implicitWidth + 32
                    onActiveFocusChanged: if (activeFocus) seasons.currentIndex = index
                    onTapped: series.selectSeason(modelData)

                    background: Rectangle {
                        radius: chip.radius
                        color: chip.selected ? Theme.accent : Theme.surface
                        border.width: chip.selected ? 0 : 1
                        border.color: Theme.border
                    }
                    PlainLabel {
                        id: chipText
                        anchors.centerIn: parent
                        text: AppScope.fill(qsTr("Season {n}"), { n: chip.modelData })
                        color: chip.selected ? "white" : Theme.lightText
                        font.pixelSize: 14
                        font.bold: chip.selected
                    }
                }
            }

            PlainLabel {
                objectName: "noEpisodes"
                visible: series.episodes.count === 0
                Layout.fillWidth: true
                Layout.topMargin: 40
                text: qsTr("No episodes found")
                color: Theme.mutedText
                font.pixelSize: 15
                horizontalAlignment: Text.AlignHCenter
            }

            Repeater {
                id: episodeTiles
                model: series.episodes
                delegate: TvTap {
                    id: tile
                    required property int index
                    required property int number
                    required property string title
                    required property string duration
                    required property string image

                    objectName: "episode_" + index
                    grows: false
                    radius: 14
                    Layout.fillWidth: true
                    implicitHeight: Math.max(84, texts.implicitHeight + 20)
                    onTapped: launcher.play(series.episodePlaylist(index))

                    background: Rectangle {
                        radius: tile.radius
                        color: Theme.surface
                    }

                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 14
                        Rectangle {
                            Layout.preferredWidth: 112
                            Layout.preferredHeight: 64
                            radius: 10
                            color: Theme.placeholder
                            clip: true
                            Artwork {
                                anchors.fill: parent
                                url: tile.image
                                placeholderIcon: "tv"
                                fillMode: Image.PreserveAspectCrop
                            }
                            CornerMask {
                                anchors.fill: parent
                                radius: 10
                                color: Theme.surface
                            }
                            AppIcon {
                                anchors.centerIn: parent
                                width: 30
                                height: 30
                                name: "play_circle"
                                color: "white"
                            }
                        }
                        ColumnLayout {
                            id: texts
                            Layout.fillWidth: true
                            spacing: 3
                            PlainLabel {
                                Layout.fillWidth: true
                                text: AppScope.fill(qsTr("Episode {n}"), { n: tile.number })
                                color: Theme.accent
                                font.pixelSize: 12
                                font.bold: true
                                horizontalAlignment: Text.AlignLeft
                            }
                            PlainLabel {
                                Layout.fillWidth: true
                                text: AppScope.isolate(tile.title)
                                color: Theme.lightText
                                font.pixelSize: 15
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                            PlainLabel {
                                visible: tile.duration !== ""
                                Layout.fillWidth: true
                                text: tile.duration
                                color: Theme.mutedText
                                font.pixelSize: 12
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                }
            }
        }
    }
}
