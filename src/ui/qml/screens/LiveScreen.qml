import QtQuick
import QtQuick.Controls
import Kavrin

// Live TV: the channels by category, with search, favorites and recently watched ones. Wider
// than 700 it shows the categories as a column beside the list, else as a strip above it.
// A channel plays with the list on screen, so the player zaps through exactly that list.
Page {
    id: page
    objectName: "liveScreen"

    background: Rectangle { color: Theme.background }
    header: AppBar {
        title: qsTr("Live TV")
        onBackRequested: page.StackView.view.pop()
        trailing: IconButton {
            objectName: "tvGuideButton"
            iconName: "guide"
            tip: qsTr("TV Guide")
            onClicked: page.StackView.view.push("TvGuideScreen.qml")
        }
    }

    CatalogController {
        id: catalog
        objectName: "catalog"
        contentType: "live"
    }

    PlayerLauncher {
        id: launcher
        page: page
    }

    // Back from the player or the guide: the hearts and the recently watched list may have changed.
    StackView.onActivated: catalog.refresh()

    // The first channel takes the focus once the list is there, unless the focus is already inside
    // (an empty list leaves it to the first arrow).
    function focusStart() {
        if (!catalog.loaded || !TvNavigation.onTopScreen(body) || TvNavigation.hasFocusWithin(body))
            return
        channels.forceLayout()
        const first = channels.itemAtIndex(0)
        if (first)
            first.forceActiveFocus(Qt.OtherFocusReason)
    }
    Connections {
        target: catalog
        function onLoadChanged() { Qt.callLater(page.focusStart) }
    }
    Connections {
        target: channels
        function onCountChanged() { Qt.callLater(page.focusStart) }
    }

    function chooseCategory(categoryId) {
        if (!catalog.selectCategory(categoryId)) {
            Common.askParentalPin(page).then(function (unlocked) {
                if (unlocked)
                    catalog.unlockCategory(categoryId)
            })
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: catalog.loading
        visible: running
    }

    ErrorRetry {
        anchors.fill: parent
        visible: catalog.failed
        message: catalog.errorText
        onRetry: catalog.retry()
    }

    // Wide: the categories in a column of 260 beside the search field and the list. Narrow: the
    // search field, the categories as a strip, a gap of 8 and the list. Placed by hand from the
    // leading edge, so that one set of items serves both and keeps its state across a resize.
    Item {
        id: body
        objectName: "body"
        anchors.fill: parent
        visible: catalog.loaded

        readonly property bool wide: width > 700
        readonly property real paneX: wide ? 261 : 0
        readonly property real paneWidth: width - paneX

        // x of a child `w` wide that starts `from` the leading edge.
        function lead(from, w) {
            return LayoutMirroring.enabled ? width - from - w : from
        }

        SearchField {
            id: search
            objectName: "searchField"
            hint: qsTr("Search channels")
            downList: body.wide ? null : categories
            width: body.paneWidth - 32
            x: body.lead(body.paneX + 16, width)
            y: 4
            onSearchChanged: function (text) { catalog.query = text }
        }

        CategoryBar {
            id: categories
            objectName: "categoryBar"
            vertical: body.wide
            model: catalog.categories
            selectedId: catalog.selectedCategoryId
            width: body.wide ? 260 - 24 : body.width - 32
            height: body.wide ? body.height - 16 : 44
            x: body.lead(body.wide ? 12 : 16, width)
            y: body.wide ? 4 : search.y + search.height + 8
            onChosen: function (categoryId) { page.chooseCategory(categoryId) }
        }

        Rectangle {
            visible: body.wide
            x: body.lead(260, 1)
            width: 1
            height: body.height
            color: Theme.border
        }

        ListView {
            id: channels
            objectName: "channelList"
            width: body.paneWidth - 16
            x: body.lead(body.paneX + 8, width)
            y: body.wide ? search.y + search.height + 8 : categories.y + categories.height + 8
            height: body.height - y
            clip: true
            spacing: 4
            model: catalog.items
            keyNavigationEnabled: true
            activeFocusOnTab: false
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: ChannelRow {
                objectName: "channel_" + index
                width: ListView.view.width
                onActiveFocusChanged: if (activeFocus) ListView.view.currentIndex = index
                onPlay: launcher.play(catalog.items.livePlaylist(index))
                onGuide: launcher.openGuide(item)
                onToggleFavorite: catalog.toggleFavorite(item)
            }

            PlainLabel {
                objectName: "emptyText"
                anchors.centerIn: parent
                visible: channels.count === 0
                text: qsTr("No channels here")
                color: Theme.mutedText
                font.pixelSize: 15
            }
        }
    }
}
