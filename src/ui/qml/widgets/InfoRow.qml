import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import Kavrin

// A label at the start and its value, emphasised, at the end.
RowLayout {
    property string label
    property string value

    Layout.fillWidth: true
    Layout.leftMargin: 16
    Layout.rightMargin: 16
    Layout.topMargin: 10
    Layout.bottomMargin: 10
    spacing: 12

    PlainLabel {
        text: parent.label
        color: Theme.mutedText
        font.pixelSize: 15
    }
    PlainLabel {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignRight
        text: parent.value
        color: Theme.lightText
        font.pixelSize: 15
        font.bold: true
        elide: Text.ElideLeft
    }
}
