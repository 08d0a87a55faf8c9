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

    Item {
        id: body
        objectName: "body"
        anchors.fill: parent
        visible: catalog.loaded

        readonly property bool wide: width > 700

        CategoryBar {
            id: categories
            objectName: "categoryBar"
            vertical: body.wide
            model: catalog.categories
            selectedId: catalog.selectedCategoryId
            anchors.left: parent.left
            anchors.leftMargin: body.wide ? 12 : 16
            anchors.right: body.wide ? undefined : parent.right
            anchors.rightMargin: body.wide ? 0 : 16
            anchors.top: body.wide ? parent.top : search.bottom
            anchors.topMargin: body.wide ? 4 : 8
            anchors.bottom: body.wide ? parent.bottom : undefined
            anchors.bottomMargin: 12
            width: body.wide ? 260 - 24 : undefined
            height: body.wide ? undefined : 44
            onChosen: function (categoryId) { page.chooseCategory(categoryId) }
        }

        Rectangle {
            id: divider
            visible: body.wide
            anchors.left: parent.left
            anchors.leftMargin: 260
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 1
            color: Theme.border
        }

        SearchField {
            id: search
            objectName: "searchField"
            hint: qsTr("Search channels")
            anchors.left: body.wide ? divider.right : parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            anchors.topMargin: 4
            onSearchChanged: function (text) { catalog.query = text }
        }

        ListView {
            id: channels
            objectName: "channelList"
            anchors.left: body.wide ? divider.right : parent.left
            anchors.right: parent.right
            anchors.top: body.wide ? search.bottom : categories.bottom
            anchors.bottom: parent.bottom
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            anchors.topMargin: 8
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

            Label {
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
