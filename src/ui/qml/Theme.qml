pragma Singleton
import QtQuick

// The application palette; every screen takes its colours from here.
QtObject {
    readonly property color accent: "#FF5A2E"
    readonly property color secondary: "#7C4DFF"
    readonly property color surface: "#151A2E"
    readonly property color background: "#0B0F1E"
    readonly property color mutedText: "#9AA0BC"
    readonly property color lightText: "#F4F5FA"
    readonly property color border: "#2A3154"
    readonly property color placeholder: "#1E2440"
    readonly property color snackBar: "#1E2440"
    readonly property var brandStops: ["#FFC400", "#FF6A1F", "#E01E3C"]
}
