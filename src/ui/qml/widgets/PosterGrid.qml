import QtQuick
import QtQuick.Controls
import Kavrin

// Posters in as many columns as fit cards at most 150 wide (12 apart, rows 14 apart), built only
// for what is on screen. With `fitContent` it is as tall as its rows and leaves scrolling to the
// page around it. A margin inside its edges leaves room for a focused card, which grows a little,
// so that no frame is cut (first row and column included). Handle `open(index, isSeries)` and
// `toggleFavorite(index)`.
GridView {
    id: grid

    property bool fitContent: false
    readonly property real edge: 8
    readonly property real innerWidth: Math.max(0, width - 2 * edge)
    readonly property int columns: Math.max(1, Math.ceil(innerWidth / (150 + 12)))
    readonly property real cardWidth: (innerWidth - 12 * (columns - 1)) / columns
    readonly property real cardHeight: cardWidth / 0.58

    signal open(int index, bool isSeries)
    signal toggleFavorite(int index)

    cellWidth: innerWidth / columns
    cellHeight: cardHeight + 14
    leftMargin: edge
    rightMargin: edge
    topMargin: edge
    bottomMargin: edge
    clip: !fitContent
    interactive: !fitContent
    implicitHeight: fitContent ? contentHeight + 2 * edge : 400
    height: fitContent ? implicitHeight : implicitHeight
    boundsBehavior: Flickable.StopAtBounds
    keyNavigationEnabled: true
    activeFocusOnTab: false
    cacheBuffer: cellHeight * 2

    // A focus scope, so that the card takes the focus the grid gives its current cell.
    delegate: FocusScope {
        id: cell

        required property int index
        required property string name
        required property string image
        required property string ratingBadge
        required property bool isSeries
        required property bool favorite

        width: grid.cellWidth
        height: grid.cellHeight

        PosterTile {
            objectName: "poster_" + cell.index
            focus: true
            // Columns 12 apart: each card sits further into its cell the further along its column.
            readonly property real inset: (cell.index % grid.columns) * 12 / grid.columns
            x: grid.effectiveLayoutDirection === Qt.RightToLeft ? cell.width - width - inset : inset
            width: grid.cardWidth
            height: grid.cardHeight
            name: cell.name
            image: cell.image
            ratingBadge: cell.ratingBadge
            isSeries: cell.isSeries
            favorite: cell.favorite
            onActiveFocusChanged: if (activeFocus) grid.currentIndex = cell.index
            onTapped: grid.open(cell.index, cell.isSeries)
            onToggleFavorite: grid.toggleFavorite(cell.index)
        }
    }
}
