import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// The picked playlist file in place of the link field: its name and number of entries, and a
// button that removes it.
Rectangle {
    id: chip

    property string fileName
    property int entries: 0
    property bool removable: true
    signal removeRequested()

    readonly property color okColor: "#34D399"

    implicitHeight: 56
    radius: Theme.inputRadius
    color: Theme.surface
    border.width: 1.5
    border.color: okColor

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 6
        spacing: 12
        AppIcon {
            name: "document"
            color: chip.okColor
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
        }
        PlainLabel {
            objectName: "fileChipText"
            Layout.fillWidth: true
            text: AppScope.fill(qsTr("{name} · {n} entries"), { name: chip.fileName, n: chip.entries })
            color: Theme.lightText
            font.pixelSize: 15
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        IconButton {
            objectName: "removeFileButton"
            iconName: "close"
            tip: qsTr("Remove file")
            enabled: chip.removable
            onClicked: chip.removeRequested()
        }
    }
}
