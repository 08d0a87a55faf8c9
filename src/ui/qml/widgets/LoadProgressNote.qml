import QtQuick
import Kavrin

// How far a long playlist load has come: megabytes downloaded, then entries read. Shown only
// once the load has taken more than two seconds; a quick one shows nothing.
PlainLabel {
    id: note

    // The load is under way.
    property bool running: false
    property bool late: false

    visible: running && late && text !== ""
    color: Theme.mutedText
    font.pixelSize: 13
    horizontalAlignment: Text.AlignHCenter

    onRunningChanged: {
        late = false
        text = ""
    }

    function refresh() {
        const progress = AppScope.loadProgress()
        if (progress.entries > 0)
            text = AppScope.fill(qsTr("{count} entries read"),
                                 { count: Number(progress.entries).toLocaleString(Qt.locale(), "f", 0) })
        else if (progress.bytes > 0)
            text = AppScope.fill(qsTr("{size} MB downloaded"),
                                 { size: Number(progress.bytes / 1048576).toLocaleString(Qt.locale(), "f", 1) })
        else
            text = ""
    }

    Timer {
        interval: 2000
        running: note.running
        onTriggered: note.late = true
    }
    Timer {
        interval: 250
        repeat: true
        triggeredOnStart: true
        running: note.running && note.late
        onTriggered: note.refresh()
    }
}
