import QtQuick
import QtQuick.Controls
import Kavrin

// The application's text field: filled, rounded, with a label that floats to the top once the
// field has focus or text, and an optional icon before the text.
TextField {
    id: field

    property string label
    property string iconName
    readonly property bool mirrored: LayoutMirroring.enabled
    readonly property int startPadding: iconName !== "" ? 44 : 16
    readonly property bool floated: activeFocus || text.length > 0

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

    background: Rectangle {
        implicitWidth: 200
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

    Label {
        visible: field.label !== ""
        text: field.label
        anchors.left: parent.left
        anchors.leftMargin: field.startPadding
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: field.floated ? 7 : (field.height - height) / 2
        font.pixelSize: field.floated ? 12 : 16
        color: field.floated && field.activeFocus ? Theme.accent : Theme.mutedText
        elide: Text.ElideRight
        Behavior on y { NumberAnimation { duration: 120 } }
    }
}
