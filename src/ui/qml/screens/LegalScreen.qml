import QtQuick
import QtQuick.Controls
import Kavrin

// The privacy policy or the terms of use, in the interface language (English when missing).
Page {
    id: page
    objectName: "legalScreen"

    // "privacy" or "terms"
    property string doc: "privacy"

    background: Rectangle { color: Theme.background }
    header: AppBar {
        title: page.doc === "terms" ? qsTr("Terms of use") : qsTr("Privacy policy")
        onBackRequested: page.StackView.view.pop()
    }

    LegalDocument {
        id: document
        doc: page.doc
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: !document.loaded
        visible: running
    }

    // The document scrolls with Up and Down; at the top, Up leaves for the back button.
    StackView.onActivated: text.forceActiveFocus(Qt.OtherFocusReason)

    ListView {
        id: text
        objectName: "legalText"
        anchors.fill: parent
        visible: document.loaded
        model: document
        activeFocusOnTab: true
        leftMargin: 20
        rightMargin: 20
        topMargin: 8
        bottomMargin: 24
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        readonly property real step: 80
        Keys.onPressed: function (event) {
            const top = originY - topMargin
            const bottom = Math.max(top, originY + contentHeight + bottomMargin - height)
            let delta = 0
            if (event.key === Qt.Key_Down) delta = step
            else if (event.key === Qt.Key_Up) delta = -step
            else if (event.key === Qt.Key_PageDown) delta = height - step
            else if (event.key === Qt.Key_PageUp) delta = step - height
            else return
            if ((delta < 0 && contentY <= top) || (delta > 0 && contentY >= bottom))
                return
            contentY = Math.max(top, Math.min(bottom, contentY + delta))
            event.accepted = true
        }

        delegate: Item {
            required property string kind
            required property string text
            width: ListView.view.width - 40
            height: kind === "gap" ? 6 : line.implicitHeight + line.above + 4

            PlainLabel {
                id: line
                readonly property real above: parent.kind === "heading" ? 14 : 0
                visible: parent.kind !== "gap"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: parent.kind === "bullet" ? 8 : 0
                y: above
                // A line that opens with a Latin word ("KAVRIN 4K ...") still reads right to left
                // in an Arabic document.
                text: (AppScope.rtl ? "\u200F" : "") + (parent.kind === "bullet" ? "•  " + parent.text : parent.text)
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: parent.kind === "heading" ? Theme.lightText : Qt.rgba(0.957, 0.961, 0.98, 0.86)
                font.pixelSize: parent.kind === "heading" ? 17 : 15
                font.weight: parent.kind === "heading" ? Font.ExtraBold : Font.Normal
                lineHeight: parent.kind === "bullet" ? 1.4 : parent.kind === "paragraph" ? 1.45 : 1.0
            }
        }
    }
}
