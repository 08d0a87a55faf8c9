import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Kavrin

// Adds a playlist: an Xtream Codes account, an M3U link or an M3U file, with an optional guide
// link. The form's rules live in AddPlaylistController; this file is layout and key routing.
Page {
    id: page
    objectName: "addPlaylistScreen"

    // Opened from Settings (with an app bar), rather than as the first screen.
    property bool addAnother: false

    background: Rectangle { color: Theme.background }
    header: AppBar {
        visible: page.addAnother
        title: qsTr("Add playlist")
        onBackRequested: page.StackView.view.pop()
    }

    AddPlaylistController {
        id: form
        objectName: "addPlaylistController"
        onMessage: function (text) { SnackBar.show(text) }
        onConnected: function (notice) {
            if (notice !== "")
                SnackBar.show(notice, 10000)
            page.StackView.view.replace(null, "HomeScreen.qml")
        }
        onM3uFailed: function (text, offerXtream, note) { errorDialog.show(text, offerXtream, note) }
        // The chip and the link field take each other's place; focus goes on from there.
        onPickedFileChanged: {
            if (form.hasPickedFile)
                connectButton.forceActiveFocus(Qt.OtherFocusReason)
            else
                linkField.field.forceActiveFocus(Qt.OtherFocusReason)
        }
    }

    // The first field still to fill in, else Connect.
    function focusStart() {
        const fields = form.xtreamMode ? [serverField, usernameField, passwordField]
                                       : form.hasPickedFile ? [] : [linkField]
        for (const holder of fields) {
            if (holder.text.trim() === "") {
                holder.field.forceActiveFocus(Qt.OtherFocusReason)
                return
            }
        }
        connectButton.forceActiveFocus(Qt.OtherFocusReason)
    }

    function connect() {
        form.connectPlaylist()
        // A field that failed its check takes focus, so the remote lands where the fix goes.
        const checked = [[serverField, form.serverError], [usernameField, form.usernameError],
                         [passwordField, form.passwordError], [linkField, form.m3uLinkError],
                         [epgField, form.epgLinkError]]
        for (const [holder, error] of checked) {
            if (error !== "" && holder.visible) {
                holder.field.forceActiveFocus(Qt.OtherFocusReason)
                return
            }
        }
    }

    function useXtreamLogin() {
        form.useXtreamLogin()
        connectButton.forceActiveFocus(Qt.OtherFocusReason)
    }

    StackView.onActivated: if (!TvNavigation.hasFocusWithin(column)) focusStart()

    FileDialog {
        id: fileDialog
        objectName: "playlistFileDialog"
        // Not translated: the platform's dialog shows it as it is.
        title: "Choose an M3U playlist"
        fileMode: FileDialog.OpenFile
        // Where downloaded playlists land, else the home folder; M3U files are offered first.
        currentFolder: form.importFolder
        nameFilters: ["M3U playlists (*.m3u *.m3u8 *.M3U *.M3U8)", "All files (*)"]
        onAccepted: form.importFile(selectedFile)
    }

    M3uErrorDialog {
        id: errorDialog
        parent: Overlay.overlay
        onSwitchRequested: page.useXtreamLogin()
        onCopyRequested: form.copyProviderNote()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(440, scroller.width - 32)
            x: (scroller.width - width) / 2
            y: 24
            spacing: 14

            ColumnLayout {
                visible: !page.addAnother
                spacing: 10
                Layout.fillWidth: true
                Layout.bottomMargin: 10
                TovraLogo {
                    size: 64
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: column.width
                }
                PlainLabel {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Your channels, movies and series in one place")
                    color: Theme.mutedText
                    font.pixelSize: 15
                    wrapMode: Text.Wrap
                }
            }

            AddPlaylistModeSwitch {
                objectName: "modeSwitch"
                Layout.fillWidth: true
                xtream: form.xtreamMode
                onChosen: function (xtream) { form.xtreamMode = xtream }
            }

            AddPlaylistField {
                id: nameField
                objectName: "nameField"
                label: qsTr("Playlist name")
                text: form.name
                onEdited: form.name = text
                onAccepted: (form.xtreamMode ? serverField : form.hasPickedFile ? epgField : linkField)
                            .field.forceActiveFocus(Qt.TabFocusReason)
            }

            // ---- Xtream Codes
            AddPlaylistField {
                id: serverField
                objectName: "serverField"
                visible: form.xtreamMode
                label: qsTr("Server URL")
                hint: "http://example.com:8080"
                field.inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                text: form.server
                error: form.serverError
                onEdited: form.server = text
                onAccepted: usernameField.field.forceActiveFocus(Qt.TabFocusReason)
            }
            AddPlaylistField {
                id: usernameField
                objectName: "usernameField"
                visible: form.xtreamMode
                label: qsTr("Username")
                text: form.username
                error: form.usernameError
                onEdited: form.username = text
                onAccepted: passwordField.field.forceActiveFocus(Qt.TabFocusReason)
            }
            AddPlaylistField {
                id: passwordField
                objectName: "passwordField"
                visible: form.xtreamMode
                label: qsTr("Password")
                text: form.password
                error: form.passwordError
                trailingRoom: 44
                trailingButton: eyeButton
                field.echoMode: form.passwordHidden ? TextInput.Password : TextInput.Normal
                field.passwordCharacter: "•"
                field.inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                onEdited: form.password = text
                onAccepted: page.connect()

                IconButton {
                    id: eyeButton
                    objectName: "passwordEyeButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    // An open eye while the password is hidden: press it to see the text.
                    iconName: form.passwordHidden ? "visibility" : "visibility_off"
                    onClicked: form.passwordHidden = !form.passwordHidden
                    Keys.onPressed: function (event) {
                        if (event.key === (passwordField.field.mirrored ? Qt.Key_Right : Qt.Key_Left)) {
                            passwordField.field.forceActiveFocus(Qt.TabFocusReason)
                            event.accepted = true
                        }
                    }
                }
            }

            // ---- M3U
            AddPlaylistField {
                id: linkField
                objectName: "m3uLinkField"
                visible: !form.xtreamMode && !form.hasPickedFile
                label: qsTr("M3U / M3U8 playlist link")
                field.inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                text: form.m3uLink
                error: form.m3uLinkError
                onEdited: form.m3uLink = text
                onAccepted: epgField.field.forceActiveFocus(Qt.TabFocusReason)
            }
            AddPlaylistFileChip {
                objectName: "fileChip"
                visible: !form.xtreamMode && form.hasPickedFile
                Layout.fillWidth: true
                fileName: form.pickedFileName
                entries: form.pickedFileEntries
                removable: !form.busy
                onRemoveRequested: form.removeFile()
            }
            AddPlaylistLinkCard {
                objectName: "xtreamLinkCard"
                visible: !form.xtreamMode && form.hasXtreamLink
                Layout.fillWidth: true
                risky: form.xtreamLinkRisky
                onSwitchRequested: page.useXtreamLogin()
            }
            RowLayout {
                visible: !form.xtreamMode && !form.hasPickedFile
                Layout.fillWidth: true
                spacing: 12
                OutlinedButton {
                    objectName: "importFileButton"
                    Layout.fillWidth: true
                    text: qsTr("Import a playlist file from this device")
                    iconName: "folder"
                    topInset: 0
                    bottomInset: 0
                    enabled: !form.busy && !form.importing
                    onClicked: fileDialog.open()
                }
                BusyIndicator {
                    visible: form.importing
                    running: form.importing
                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                }
            }
            AddPlaylistField {
                id: epgField
                objectName: "epgField"
                visible: !form.xtreamMode
                label: qsTr("EPG (XMLTV) link — optional")
                field.inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                text: form.epgLink
                error: form.epgLinkError
                onEdited: form.epgLink = text
                onAccepted: page.connect()
            }

            GradientButton {
                id: connectButton
                objectName: "connectButton"
                Layout.fillWidth: true
                Layout.topMargin: 6
                label: qsTr("Connect")
                iconName: "login"
                busy: form.busy
                onTapped: page.connect()
            }

            LoadProgressNote {
                objectName: "connectProgress"
                Layout.fillWidth: true
                running: form.busy
            }

            AddPlaylistTextButton {
                objectName: "inboxButton"
                visible: form.inboxAvailable
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Add from website (easier on TV)")
                iconName: "qr_code"
                onClicked: page.StackView.view.push("InboxScreen.qml")
            }

            PlainLabel {
                Layout.fillWidth: true
                Layout.topMargin: 8
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("KAVRIN 4K does not provide any content. Add a playlist from your own provider.")
                color: Theme.mutedText
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
    }
}
