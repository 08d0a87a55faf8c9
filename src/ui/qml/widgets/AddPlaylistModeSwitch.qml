import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// The two tabs of the add-playlist form, side by side and of equal width: the current mode on
// the brand gradient, the other greyed. Handle `chosen(xtream)`.
Rectangle {
    id: modeSwitch

    property bool xtream: true
    signal chosen(bool xtream)

    implicitHeight: 52
    radius: 14
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    RowLayout {
        anchors.fill: parent
        anchors.margins: 4
        spacing: 4

        Repeater {
            model: [
                { xtream: true, name: "xtreamTab", label: qsTr("Xtream Codes") },
                { xtream: false, name: "m3uTab", label: qsTr("M3U URL") }
            ]
            delegate: TvTap {
                id: tab
                required property var modelData
                readonly property bool selected: modelData.xtream === modeSwitch.xtream

                objectName: modelData.name
                radius: 11
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1 // equal halves whatever the labels
                onTapped: modeSwitch.chosen(modelData.xtream)

                BrandGradient {
                    anchors.fill: parent
                    radius: tab.radius
                    opacity: tab.selected ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                }
                PlainLabel {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: tab.modelData.label
                    color: tab.selected ? "white" : Theme.mutedText
                    font.pixelSize: 15
                    font.bold: tab.selected
                    elide: Text.ElideRight
                    Behavior on color { ColorAnimation { duration: 200 } }
                }
            }
        }
    }
}
