import QtQuick
import QtQuick.Controls
import Kavrin

// The category list of a catalogue screen: a column at the side (vertical) or a strip 44 high.
// The selected entry is drawn on the brand gradient; locked categories carry a padlock.
// Handle `chosen(categoryId)`.
ListView {
    id: bar

    property bool vertical: true
    property string selectedId
    signal chosen(string categoryId)

    orientation: vertical ? ListView.Vertical : ListView.Horizontal
    implicitHeight: vertical ? 400 : 44
    spacing: vertical ? 6 : 8
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    keyNavigationEnabled: true
    // The view never takes focus itself; its entries do.
    activeFocusOnTab: false

    delegate: TvTap {
        id: entry

        required property int index
        required property string categoryId
        required property string name
        required property string kind
        required property bool locked
        readonly property bool selected: categoryId === bar.selectedId
        readonly property string iconName: kind === "favorites" ? "heart" : kind === "recent" ? "history" : locked ? "lock" : ""

        objectName: "category_" + categoryId
        grows: false
        radius: 12
        width: bar.vertical ? bar.width : implicitWidth
        height: bar.vertical ? 46 : bar.height
        implicitWidth: content.implicitWidth + 28
        onActiveFocusChanged: if (activeFocus) bar.currentIndex = index
        onTapped: bar.chosen(categoryId)

        background: Rectangle {
            radius: entry.radius
            color: Theme.surface
            visible: !entry.selected
        }
        BrandGradient {
            anchors.fill: parent
            radius: entry.radius
            visible: entry.selected
        }

        Row {
            id: content
            anchors.left: parent.left
            anchors.right: bar.vertical ? parent.right : undefined
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            AppIcon {
                visible: entry.iconName !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                name: entry.iconName
                color: entry.selected ? "white" : Theme.mutedText
            }
            PlainLabel {
                objectName: "categoryName"
                anchors.verticalCenter: parent.verticalCenter
                width: bar.vertical ? content.width - (entry.iconName !== "" ? 26 : 0) : implicitWidth
                text: entry.kind === "all" ? qsTr("All")
                    : entry.kind === "favorites" ? qsTr("Favorites")
                    : entry.kind === "recent" ? qsTr("Recently watched")
                    : AppScope.isolate(entry.name)
                color: entry.selected ? "white" : Theme.lightText
                font.pixelSize: 14
                font.bold: entry.selected
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
