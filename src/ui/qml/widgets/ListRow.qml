import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// One row of a settings card: a leading icon or radio mark, a title, an optional subtitle and an
// optional trailing item. Rows with an action are focusable; handle `tapped`.
TvTap {
    id: row

    property string title
    property string subtitle
    property color subtitleColor: Theme.mutedText
    property string iconName
    // A radio mark instead of the icon: "on", "off" or "" for none.
    property string radio
    property real titleSize: 16
    property bool titleBold: false
    property alias trailing: trailingHolder.data

    grows: false
    radius: Theme.cardRadius
    Layout.fillWidth: true
    implicitHeight: Math.max(56, content.implicitHeight + 20)

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 14

        Rectangle {
            visible: row.radio !== ""
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            radius: 10
            color: "transparent"
            border.width: 2
            border.color: row.radio === "on" ? Theme.accent : Theme.mutedText
            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 5
                color: Theme.accent
                visible: row.radio === "on"
            }
        }
        AppIcon {
            visible: row.iconName !== "" && row.radio === ""
            name: row.iconName
            color: Theme.lightText
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            PlainLabel {
                Layout.fillWidth: true
                text: row.title
                color: Theme.lightText
                font.pixelSize: row.titleSize
                font.bold: row.titleBold || row.radio === "on"
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            PlainLabel {
                Layout.fillWidth: true
                visible: row.subtitle !== ""
                text: row.subtitle
                color: row.subtitleColor
                font.pixelSize: 13
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Item {
            id: trailingHolder
            visible: children.length > 0
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
    }
}
