import QtQuick
import QtQuick.Layouts
import Kavrin

// A rounded card holding rows, stacked top to bottom.
Rectangle {
    id: card

    default property alias rows: column.data

    implicitHeight: column.implicitHeight + 8
    radius: Theme.cardRadius
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        spacing: 0
    }
}
