import QtQuick
import QtQuick.Controls
import Kavrin

// Search everywhere: one field over the channels, films and series of the active playlist,
// the answers in three groups. Choosing one does what choosing it on its own screen does: a
// channel plays (zapping through the channels found), a film plays, a series opens.
Page {
    id: page
    objectName: "searchScreen"

    // What was typed on the home screen to open this one.
    property string initialText

    background: Rectangle { color: Theme.background }
    header: AppBar {
        title: qsTr("Search")
        onBackRequested: page.StackView.view.pop()
    }

    SearchController {
        id: finder
        objectName: "finder"
        query: field.text
    }

    PlayerLauncher {
        id: launcher
        page: page
    }

    SearchField {
        id: field
        objectName: "searchField"
        hint: qsTr("Search channels, movies and series")
        x: 16
        y: 4
        width: page.width - 32
        text: page.initialText
    }

    // Typing goes on in the field from the moment the screen starts to come in: a quick
    // typist's next letters arrive during the transition.
    StackView.onActivating: {
        field.cursorPosition = field.text.length
        field.forceActiveFocus(Qt.OtherFocusReason)
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: finder.loading
        visible: running
    }

    ErrorRetry {
        anchors.fill: parent
        anchors.topMargin: 60
        visible: finder.failed
        message: finder.errorText
        onRetry: finder.load()
    }

    PlainLabel {
        objectName: "emptyText"
        anchors.centerIn: parent
        visible: finder.loaded && finder.query.trim() !== ""
                 && finder.channelMatches + finder.filmMatches + finder.seriesMatches === 0
        text: qsTr("Nothing found")
        color: Theme.mutedText
        font.pixelSize: 15
    }

    Flickable {
        id: results
        objectName: "results"
        x: 16
        y: field.y + field.height + 12
        width: page.width - 32
        height: page.height - y
        contentHeight: groups.height + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: groups
            width: results.width
            spacing: 20

            ResultStrip {
                objectName: "channelResults"
                width: groups.width
                title: qsTr("Channels")
                matches: finder.channelMatches
                model: finder.channels
                onChosen: function (index) { launcher.play(finder.channels.livePlaylist(index)) }
            }
            ResultStrip {
                objectName: "filmResults"
                width: groups.width
                posters: true
                title: qsTr("Movies")
                matches: finder.filmMatches
                model: finder.films
                onChosen: function (index) { launcher.play(finder.films.filmPlaylist(index)) }
            }
            ResultStrip {
                objectName: "seriesResults"
                width: groups.width
                posters: true
                title: qsTr("Series")
                matches: finder.seriesMatches
                model: finder.series
                onChosen: function (index) { launcher.openSeries(finder.series.item(index)) }
            }
        }
    }
}
