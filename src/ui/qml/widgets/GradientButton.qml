import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kavrin

// The wide action button on the brand gradient. While `busy` it shows a spinner, stays
// focusable, and ignores activation. Handle `tapped`.
TvTap {
    id: button

    property string label
    property string iconName
    property bool busy: false

    blocked: busy
    implicitHeight: 54
    implicitWidth: Math.max(160, content.implicitWidth + 48)
    radius: 14
    opacity: busy ? 0.6 : 1

    BrandGradient {
        anchors.fill: parent
        radius: button.radius
    }

    RowLayout {
        id: content
        anchors.centerIn: parent
        width: Math.min(implicitWidth, button.width - 32)
        spacing: 8
        visible: !button.busy
        AppIcon {
            visible: button.iconName !== ""
            name: button.iconName
            color: "white"
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
        }
        PlainLabel {
            text: button.label
            color: "white"
            font.pixelSize: 16
            font.bold: true
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        width: 22
        height: 22
        padding: 0
        running: button.busy
        visible: button.busy
        Material.accent: "white"
    }
}
