import QtQuick
import QtQuick.Controls
import Kavrin

// Movies or series as posters, by category, with search, favorites and recently watched ones.
// A film plays at once; a series opens its details.
Page {
    id: page
    objectName: contentType === "series" ? "seriesScreen" : "moviesScreen"

    // "movie" or "series"
    property string contentType: "movie"

    background: Rectangle { color: Theme.background }
    header: AppBar {
        title: page.contentType === "series" ? qsTr("Series") : qsTr("Movies")
        onBackRequested: page.StackView.view.pop()
    }

    CatalogController {
        id: catalog
        objectName: "catalog"
        contentType: page.contentType
    }

    PlayerLauncher {
        id: launcher
        page: page
    }

    // Back from the player or the details: a film just watched goes under Recently watched.
    StackView.onActivated: catalog.refresh()

    // The first poster takes the focus once the grid is there, unless the focus is already inside
    // (an empty list leaves it to the first arrow).
    function focusStart() {
        if (!catalog.loaded || !TvNavigation.onTopScreen(body) || TvNavigation.hasFocusWithin(body))
            return
        grid.forceLayout()
        const first = grid.itemAtIndex(0)
        if (first)
            first.forceActiveFocus(Qt.OtherFocusReason)
    }
    Connections {
        target: catalog
        function onLoadChanged() { Qt.callLater(page.focusStart) }
    }
    Connections {
        target: grid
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

    function open(index, isSeries) {
        if (isSeries)
            launcher.openSeries(catalog.items.item(index))
        else
            launcher.play(catalog.items.filmPlaylist(index))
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
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        visible: catalog.loaded

        SearchField {
            id: search
            objectName: "searchField"
            hint: page.contentType === "series" ? qsTr("Search series") : qsTr("Search movies")
            downList: categories
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 4
            onSearchChanged: function (text) { catalog.query = text }
        }

        CategoryBar {
            id: categories
            objectName: "categoryBar"
            vertical: false
            model: catalog.categories
            selectedId: catalog.selectedCategoryId
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: search.bottom
            anchors.topMargin: 8
            height: 44
            onChosen: function (categoryId) { page.chooseCategory(categoryId) }
        }

        PosterGrid {
            id: grid
            objectName: "posterGrid"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: categories.bottom
            anchors.topMargin: 10
            anchors.bottom: parent.bottom
            model: catalog.items
            ScrollBar.vertical: ScrollBar {}
            onOpen: function (index, isSeries) { page.open(index, isSeries) }
            onToggleFavorite: function (index) { catalog.toggleFavorite(catalog.items.item(index)) }
        }

        PlainLabel {
            objectName: "emptyText"
            anchors.centerIn: grid
            visible: grid.count === 0
            text: qsTr("Nothing here yet")
            color: Theme.mutedText
            font.pixelSize: 15
        }
    }
}
