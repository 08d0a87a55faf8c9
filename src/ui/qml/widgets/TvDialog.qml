import QtQuick
import QtQuick.Controls
import Kavrin

// A modal dialog that works from a remote: `initialFocus` gets focus when it opens, and focus
// returns to where it was when it closes.
Dialog {
    id: dialog

    property Item initialFocus
    property Item _returnFocusTo

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    padding: 24
    topPadding: 8

    onAboutToShow: _returnFocusTo = TvNavigation.focusedItem(parent)
    onOpened: if (initialFocus) initialFocus.forceActiveFocus(Qt.OtherFocusReason)
    onClosed: {
        if (_returnFocusTo && _returnFocusTo.visible)
            _returnFocusTo.forceActiveFocus(Qt.OtherFocusReason)
        _returnFocusTo = null
    }

    background: Rectangle {
        color: Theme.surface
        radius: 20
        border.width: 1
        border.color: Theme.border
    }

    header: PlainLabel {
        text: dialog.title
        visible: dialog.title !== ""
        color: Theme.lightText
        font.pixelSize: 20
        font.bold: true
        elide: Text.ElideRight
        padding: 24
        bottomPadding: 12
    }
}
