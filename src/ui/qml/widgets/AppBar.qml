import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// The bar at the top of a pushed page: a back button and the title. Handle `backRequested`,
// usually with `page.StackView.view.pop()`.
Rectangle {
    id: bar

    property string title
    property bool showBack: true
    // Items at the end of the bar (a heart, a chip).
    property alias trailing: trailingRow.data
    signal backRequested()

    implicitHeight: 60
    color: Theme.background

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 16
        spacing: 8
        IconButton {
            objectName: "backButton"
            visible: bar.showBack
            iconName: "back"
            mirrorIcon: bar.LayoutMirroring.enabled
            onClicked: bar.backRequested()
        }
        PlainLabel {
            objectName: "appBarTitle"
            text: bar.title
            color: Theme.lightText
            font.pixelSize: 20
            font.bold: true
            elide: Text.ElideRight
            // Mirrored in Arabic, also for a name written left to right.
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            Layout.leftMargin: bar.showBack ? 0 : 8
        }
        Row {
            id: trailingRow
            spacing: 8
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
