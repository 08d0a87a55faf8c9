pragma Singleton
import QtQuick

// The one place screens send short notices to: SnackBar.show(qsTr("Playlist will reload")).
// The window shows them at its bottom edge (SnackBarView).
QtObject {
    signal requested(string text, int duration)
    signal dismissed(string text)

    // `duration` in milliseconds; four seconds when left out.
    function show(text, duration) {
        requested(text, duration || 4000)
    }

    // Takes the notice away early when it still shows `text`.
    function dismiss(text) {
        dismissed(text)
    }
}
