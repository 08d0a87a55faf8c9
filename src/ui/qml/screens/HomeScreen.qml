import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// The hub: clock, the three content tiles, continue watching, favorites, playlists, website and
// the account bar.
Page {
    id: home
    objectName: "homeScreen"

    property date now: new Date()
    readonly property bool landscape: width > height

    background: Rectangle { color: Theme.background }

    function open(screen, properties) {
        home.StackView.view.push(screen, properties || {})
    }

    function twoDigits(n) {
        return (n < 10 ? "0" : "") + n
    }

    // Back on the hub asks before leaving the program; typing a letter starts a search with it.
    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            exitDialog.open()
            event.accepted = true
        } else if (event.text.length === 1 && event.text.trim() !== ""
                   && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
                   && event.text.charCodeAt(0) >= 32) {
            home.open("SearchScreen.qml", { initialText: event.text })
            event.accepted = true
        }
    }

    ConfirmDialog {
        id: exitDialog
        objectName: "exitDialog"
        title: qsTr("Exit?")
        confirmText: qsTr("Exit")
        onConfirmed: AppScope.requestExit()
    }

    // Fills in as the films and the series concerned load in the background; read again back from
    // the player, once the player is gone: it saves its position when removed, after this screen
    // activates.
    ContinueWatchingController {
        id: continueWatching
        objectName: "continueWatching"
    }
    StackView.onActivated: Qt.callLater(continueWatching.refresh)

    PlayerLauncher {
        id: launcher
        page: home
    }

    Timer {
        interval: 20000
        repeat: true
        running: true
        onTriggered: home.now = new Date()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        anchors.topMargin: 12
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TovraLogo {
                size: 40
                Layout.maximumWidth: Math.max(0, home.width - 260)
                Layout.preferredWidth: implicitWidth
                Layout.preferredHeight: implicitHeight
            }
            Item { Layout.fillWidth: true }
            PlainLabel {
                objectName: "clock"
                text: home.twoDigits(home.now.getHours()) + ":" + home.twoDigits(home.now.getMinutes())
                color: Theme.lightText
                font.pixelSize: 20
                font.bold: true
                Layout.rightMargin: 8
                Layout.leftMargin: 8
            }
            IconButton {
                objectName: "searchButton"
                iconName: "search"
                tip: qsTr("Search")
                onClicked: home.open("SearchScreen.qml")
            }
            IconButton {
                objectName: "reloadButton"
                iconName: "refresh"
                tip: qsTr("Reload playlist")
                onClicked: {
                    AppScope.reload()
                    SnackBar.show(qsTr("Playlist will reload"))
                }
            }
            IconButton {
                objectName: "settingsButton"
                iconName: "settings"
                tip: qsTr("Settings")
                onClicked: home.open("SettingsScreen.qml")
            }
        }

        // The large tiles: LIVE TV beside (landscape) or above (portrait) MOVIES and SERIES.
        Item {
            id: tiles
            Layout.fillWidth: true
            Layout.fillHeight: true

            readonly property real gap: home.landscape ? 16 : 14
            readonly property bool mirrored: LayoutMirroring.enabled
            readonly property real liveWidth: home.landscape ? (width - gap) * 5 / 9 : width
            readonly property real liveHeight: home.landscape ? height : (height - gap) * 5 / 8
            readonly property real otherWidth: home.landscape ? width - liveWidth - gap : (width - gap) / 2
            readonly property real otherHeight: home.landscape ? (height - gap) / 2 : height - liveHeight - gap

            // x measured from the leading edge.
            function leadingX(x, w) {
                return mirrored ? width - x - w : x
            }

            HomeTile {
                id: liveTile
                objectName: "liveTile"
                primary: true
                autofocus: true
                title: qsTr("LIVE TV")
                subtitle: qsTr("Watch channels")
                iconName: "live_tv"
                colors: Theme.liveStops
                x: tiles.leadingX(0, width)
                y: 0
                width: tiles.liveWidth
                height: tiles.liveHeight
                onTapped: home.open("LiveScreen.qml")
            }
            HomeTile {
                objectName: "moviesTile"
                title: qsTr("MOVIES")
                subtitle: qsTr("Video on demand")
                iconName: "movie"
                colors: Theme.movieStops
                x: tiles.leadingX(home.landscape ? tiles.liveWidth + tiles.gap : 0, width)
                y: home.landscape ? 0 : tiles.liveHeight + tiles.gap
                width: tiles.otherWidth
                height: tiles.otherHeight
                onTapped: home.open("MediaGridScreen.qml", { contentType: "movie" })
            }
            HomeTile {
                objectName: "seriesTile"
                title: qsTr("SERIES")
                subtitle: qsTr("Seasons & episodes")
                iconName: "video_library"
                colors: Theme.seriesStops
                x: tiles.leadingX(home.landscape ? tiles.liveWidth + tiles.gap : tiles.otherWidth + tiles.gap, width)
                y: home.landscape ? tiles.otherHeight + tiles.gap : tiles.liveHeight + tiles.gap
                width: tiles.otherWidth
                height: tiles.otherHeight
                onTapped: home.open("MediaGridScreen.qml", { contentType: "series" })
            }
        }

        ContinueWatchingRow {
            objectName: "continueRow"
            Layout.fillWidth: true
            model: continueWatching.items
            onChosen: function (index) { launcher.play(continueWatching.playlist(index)) }
            onRemoveRequested: function (index) {
                SnackBar.show(continueWatching.remove(index) ? qsTr("Removed from Continue watching")
                                                             : qsTr("Could not remove it. Try again."))
                if (continueWatching.items.count === 0)
                    liveTile.forceActiveFocus(Qt.OtherFocusReason)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            SmallTile {
                objectName: "favoritesTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: qsTr("Favorites")
                iconName: "heart"
                onTapped: home.open("FavoritesScreen.qml")
            }
            SmallTile {
                objectName: "tvGuideTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: qsTr("TV Guide")
                iconName: "guide"
                onTapped: home.open("TvGuideScreen.qml")
            }
            SmallTile {
                objectName: "playlistsTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: qsTr("Playlists")
                iconName: "playlist"
                onTapped: home.open("SettingsScreen.qml")
            }
            SmallTile {
                objectName: "websiteTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: qsTr("Website")
                iconName: "globe"
                onTapped: Common.openWebsite(home)
            }
        }

        // The account bar.
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                objectName: "statusDot"
                width: 8
                height: 8
                radius: 4
                color: AppScope.accountStatusOk && AppScope.failedPlaylist === "" ? Theme.statusGood : Theme.statusBad
            }
            PlainLabel {
                objectName: "playlistName"
                text: AppScope.isolate(AppScope.playlistName)
                color: Theme.lightText
                font.pixelSize: 12
                font.bold: true
                elide: Text.ElideRight
                // Beside the dot whatever the script of the name.
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
            }
            PlainLabel {
                objectName: "expiry"
                // After a failed switch, which playlist could not connect rather than an expiry.
                text: AppScope.failedPlaylist !== "" ? qsTr("Could not connect")
                    : AppScope.fill(qsTr("Expires: {date}"),
                                    { date: AppScope.accountExpiresOn !== "" ? AppScope.accountExpiresOn : qsTr("Unlimited") })
                color: AppScope.failedPlaylist !== "" ? Theme.statusBad : Theme.mutedText
                font.pixelSize: 12
            }
        }
    }
}
