import QtQuick
import Kavrin

// A one-line search box. `searchChanged(text)` follows every change of the text at once.
AppTextField {
    id: search

    property string hint
    signal searchChanged(string text)

    implicitHeight: 46
    iconName: "search"
    placeholderText: hint
    inputMethodHints: Qt.ImhNoPredictiveText
    onTextChanged: searchChanged(text)
}
