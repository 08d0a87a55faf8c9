import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// The favorites of all three catalogues on one page: channels as a list that plays them as a
// zapping list of their own, films and series as posters. No Retry: leaving and coming back
// loads again.
Page {
    id: page
    objectName: "favoritesScreen"

    background: Rectangle { color: Theme.background }
    header: AppBar {
        title: qsTr("Favorites")
        onBackRequested: page.StackView.view.pop()
    }

    FavoritesController {
        id: favorites
        objectName: "favorites"
    }

    PlayerLauncher {
        id: launcher
        page: page
    }

    StackView.onActivated: favorites.refresh()

    readonly property bool empty: favorites.channels.count === 0 && favorites.posters.count === 0
    // The channel row that last had the focus, to hand it on when that row goes.
    property int focusedRow: -1

    // A heart taken away removes its row; the focus goes to the row now in its place.
    function keepFocus() {
        // Focus left on the page itself (or nowhere) is focus lost with the row.
        const focused = TvNavigation.focusedItem(page)
        if (page.focusedRow < 0 || (focused && focused !== page && TvNavigation.hasFocusWithin(page)))
            return
        const rows = favorites.channels.count
        const next = rows > 0 ? channelRows.itemAt(Math.min(page.focusedRow, rows - 1)) : null
        if (next)
            next.forceActiveFocus(Qt.TabFocusReason)
        else
            TvNavigation.focusFirst(scroller.contentItem)
    }
    Connections {
        target: favorites.channels
        function onCountChanged() { Qt.callLater(page.keepFocus) }
    }
    // Once loaded, the first channel (or poster) takes the focus.
    function focusStart() {
        if (!favorites.loaded || !TvNavigation.onTopScreen(scroller) || TvNavigation.hasFocusWithin(scroller))
            return
        let first = channelRows.itemAt(0)
        if (!first) {
            posters.forceLayout()
            first = posters.itemAtIndex(0)
        }
        if (first)
            first.forceActiveFocus(Qt.OtherFocusReason)
    }
    Connections {
        target: favorites
        function onLoadChanged() { Qt.callLater(page.focusStart) }
    }

    function open(index, isSeries) {
        if (isSeries)
            launcher.openSeries(favorites.posters.item(index))
        else
            launcher.play(favorites.posters.filmPlaylist(index))
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: favorites.loading
        visible: running
    }

    PlainLabel {
        objectName: "errorText"
        anchors.centerIn: parent
        width: Math.min(480, parent.width - 48)
        visible: favorites.failed
        text: favorites.errorText
        color: Theme.mutedText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    PlainLabel {
        objectName: "emptyText"
        anchors.centerIn: parent
        width: Math.min(480, parent.width - 48)
        visible: favorites.loaded && page.empty
        text: qsTr("No favorites yet.\nTap the heart, or long-press any channel or poster.")
        color: Theme.mutedText
        font.pixelSize: 15
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    // Favorites of locked categories stay hidden, as in the catalogues, until the PIN is typed.
    OutlinedButton {
        objectName: "unlockFavoritesButton"
        z: 1
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        visible: favorites.loaded && favorites.lockedCount > 0
        text: qsTr("Show locked favorites")
        onClicked: Common.askParentalPin(page).then(function (unlocked) {
            if (unlocked)
                favorites.unlock()
        })
    }

    Flickable {
        id: scroller
        objectName: "favoritesPage"
        anchors.fill: parent
        visible: favorites.loaded && !page.empty
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.DragAndOvershootBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            width: scroller.width - 32
            spacing: 6

            PlainLabel {
                objectName: "channelsHeading"
                visible: favorites.channels.count > 0
                text: qsTr("Channels")
                color: Theme.lightText
                font.pixelSize: 17
                font.bold: true
                topPadding: 8
                bottomPadding: 4
            }

            Repeater {
                id: channelRows
                model: favorites.channels
                delegate: TvTap {
                    id: row
                    required property int index
                    required property string name
                    required property var item

                    objectName: "favoriteChannel_" + index
                    grows: false
                    holdable: true
                    innerStart: rowHeart
                    radius: 12
                    Layout.fillWidth: true
                    implicitHeight: 56
                    onActiveFocusChanged: if (activeFocus) page.focusedRow = index
                    onTapped: launcher.play(favorites.channels.livePlaylist(index))
                    onLongPressed: favorites.toggleFavorite(item)

                    background: Rectangle {
                        radius: row.radius
                        color: Theme.surface
                    }

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 6
                        spacing: 14
                        AppIcon {
                            name: "live_tv"
                            color: Theme.mutedText
                            Layout.preferredWidth: 22
                            Layout.preferredHeight: 22
                        }
                        PlainLabel {
                            Layout.fillWidth: true
                            text: AppScope.isolate(row.name)
                            color: Theme.lightText
                            font.pixelSize: 15
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            horizontalAlignment: Text.AlignLeft
                        }
                        IconButton {
                            id: rowHeart
                            objectName: "heartButton"
                            tip: qsTr("Favorites")
                            contentItem: AppIcon {
                                name: "heart_filled"
                                color: Theme.accent
                            }
                            onActiveFocusChanged: if (activeFocus) page.focusedRow = row.index
                            onClicked: favorites.toggleFavorite(row.item)
                        }
                    }
                }
            }

            PlainLabel {
                objectName: "postersHeading"
                visible: favorites.posters.count > 0
                text: qsTr("Movies & Series")
                color: Theme.lightText
                font.pixelSize: 17
                font.bold: true
                topPadding: 14
                bottomPadding: 4
            }

            PosterGrid {
                id: posters
                objectName: "posterGrid"
                visible: favorites.posters.count > 0
                fitContent: true
                Layout.fillWidth: true
                Layout.preferredHeight: contentHeight
                model: favorites.posters
                onOpen: function (index, isSeries) { page.open(index, isSeries) }
                onToggleFavorite: function (index) { favorites.toggleFavorite(favorites.posters.item(index)) }
            }
        }
    }
}
