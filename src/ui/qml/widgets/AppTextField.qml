import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Kavrin

// The application's text field: filled, rounded, with a label that floats to the top once the
// field has focus or text (or, without a label, a hint while it is empty), and an optional icon
// before the text.
T.TextField {
    id: field

    property string label
    property string iconName
    readonly property bool mirrored: LayoutMirroring.enabled
    readonly property int startPadding: iconName !== "" ? 44 : 16
    readonly property bool floated: activeFocus || length > 0 || preeditText.length > 0

    implicitWidth: 200
    implicitHeight: label !== "" ? 58 : 48
    leftPadding: mirrored ? 16 : startPadding
    rightPadding: mirrored ? startPadding : 16
    topPadding: label !== "" ? 24 : 12
    bottomPadding: label !== "" ? 8 : 12
    verticalAlignment: TextInput.AlignVCenter
    color: Theme.lightText
    placeholderTextColor: Theme.mutedText
    selectionColor: Theme.accent
    selectedTextColor: "white"
    font.pixelSize: 16
    onActiveFocusChanged: if (activeFocus) TvNavigation.ensureVisible(field)

    cursorDelegate: Rectangle {
        width: 2
        color: Theme.accent
        visible: field.activeFocus && field.selectionStart === field.selectionEnd
        SequentialAnimation on opacity {
            running: field.activeFocus
            loops: Animation.Infinite
            NumberAnimation { to: 0; duration: 0 }
            PauseAnimation { duration: 530 }
            NumberAnimation { to: 1; duration: 0 }
            PauseAnimation { duration: 530 }
        }
    }

    background: Rectangle {
        radius: Theme.inputRadius
        color: Theme.surface
        border.width: field.activeFocus ? 1.6 : 1
        border.color: field.activeFocus ? Theme.accent : Theme.border
    }

    AppIcon {
        visible: field.iconName !== ""
        name: field.iconName
        color: Theme.mutedText
        width: 20
        height: 20
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
    }

    // The hint of a field without a label.
    PlainLabel {
        visible: field.label === "" && !field.floated
        text: field.placeholderText
        anchors.left: parent.left
        anchors.leftMargin: field.startPadding
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        font: field.font
        color: field.placeholderTextColor
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }

    PlainLabel {
        visible: field.label !== ""
        text: field.label
        anchors.left: parent.left
        anchors.leftMargin: field.startPadding
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: field.floated ? 7 : (field.height - height) / 2
        font.pixelSize: field.floated ? 12 : 16
        color: field.floated && field.activeFocus ? Theme.accent : Theme.mutedText
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        Behavior on y { NumberAnimation { duration: 120 } }
    }
}
