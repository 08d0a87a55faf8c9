import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// A text field of the add-playlist form with its error text under it (up to three lines). The
// border turns to the error colour while there is one.
ColumnLayout {
    id: holder

    property alias field: input
    property alias label: input.label
    property alias text: input.text
    property string error
    // Shown inside the empty field while it has focus (the label has floated away by then).
    property string hint
    // A button shown inside the field at its end (children go there); the arrow towards the end
    // leaves the text for it.
    property Item trailingButton
    property int trailingRoom: 0
    default property alias trailing: trailingHolder.data

    readonly property color errorColor: "#FF8A80"

    // The user changed the text (not a binding).
    signal edited()
    signal accepted()

    spacing: 4
    Layout.fillWidth: true

    Item {
        Layout.fillWidth: true
        implicitHeight: input.implicitHeight

        AppTextField {
            id: input
            objectName: holder.objectName + "Input"
            anchors.fill: parent
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            rightPadding: mirrored ? startPadding : 16 + holder.trailingRoom
            leftPadding: mirrored ? 16 + holder.trailingRoom : startPadding
            onTextEdited: holder.edited()
            onAccepted: holder.accepted()
            // Arrows leave a field only for what lies outside it: the button over it is reached here.
            Keys.onPressed: function (event) {
                const towardsEnd = input.mirrored ? Qt.Key_Left : Qt.Key_Right
                if (holder.trailingButton && holder.trailingButton.visible && event.key === towardsEnd
                        && input.cursorPosition === input.length && input.selectedText === "") {
                    holder.trailingButton.forceActiveFocus(Qt.TabFocusReason)
                    event.accepted = true
                }
            }

            PlainLabel {
                visible: holder.hint !== "" && input.activeFocus && input.length === 0 && input.preeditText.length === 0
                x: input.leftPadding
                y: input.topPadding
                width: input.width - input.leftPadding - input.rightPadding
                height: input.height - input.topPadding - input.bottomPadding
                verticalAlignment: Text.AlignVCenter
                text: holder.hint
                font: input.font
                color: Theme.mutedText
                opacity: 0.7
                elide: Text.ElideRight
            }

            background: Rectangle {
                radius: Theme.inputRadius
                color: Theme.surface
                border.width: input.activeFocus ? 1.6 : 1
                border.color: holder.error !== "" ? holder.errorColor : input.activeFocus ? Theme.accent : Theme.border
            }
        }

        // Over the field rather than inside it, so that keys the button leaves unhandled never
        // reach the text (Enter there would connect).
        Item {
            id: trailingHolder
            anchors.fill: parent
        }
    }

    PlainLabel {
        objectName: holder.objectName + "Error"
        visible: holder.error !== ""
        text: holder.error
        color: holder.errorColor
        font.pixelSize: 13
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
    }
}
