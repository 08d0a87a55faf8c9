pragma Singleton
import QtQuick

// The application palette and the few shared measures; every screen takes them from here.
QtObject {
    readonly property color accent: "#FF5A2E"
    readonly property color secondary: "#7C4DFF"
    readonly property color surface: "#151A2E"
    readonly property color background: "#0B0F1E"
    readonly property color mutedText: "#9AA0BC"
    readonly property color lightText: "#F4F5FA"
    readonly property color border: "#2A3154"
    readonly property color placeholder: "#1E2440"
    readonly property color amber: "#FFB300"
    readonly property color snackBar: "#1E2440"
    readonly property var brandStops: ["#FFC400", "#FF6A1F", "#E01E3C"]

    // Account status dots.
    readonly property color statusGood: "#34D399"
    readonly property color statusBad: "#FF5A2E"

    // The home tiles' own gradients.
    readonly property var liveStops: ["#E5243B", "#FF7A1A"]
    readonly property var movieStops: ["#7C4DFF", "#2F6BFF"]
    readonly property var seriesStops: ["#0E9F8E", "#22C3E6"]

    readonly property int cardRadius: 14
    readonly property int inputRadius: 14
    readonly property int focusFrameWidth: 3
    readonly property real focusScale: 1.04
    readonly property int focusAnimationMs: 120
}
