import QtQuick
import Kavrin

// A one-line search box. `searchChanged(text)` follows every change of the text at once. Down
// goes to the first entry of `downList` (the category strip below) when one is given.
AppTextField {
    id: search

    property string hint
    property ListView downList: null
    signal searchChanged(string text)

    Keys.onDownPressed: function (event) {
        event.accepted = false
        if (!search.downList || search.downList.count === 0)
            return
        search.downList.positionViewAtBeginning()
        search.downList.forceLayout()
        const first = search.downList.itemAtIndex(0)
        if (first) {
            first.forceActiveFocus(Qt.TabFocusReason)
            event.accepted = true
        }
    }

    implicitHeight: 46
    iconName: "search"
    placeholderText: hint
    inputMethodHints: Qt.ImhNoPredictiveText
    onTextChanged: searchChanged(text)
}
