import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrin

// Playlists, account, language, subtitle size, parental lock and help.
Page {
    id: page
    objectName: "settingsScreen"

    background: Rectangle { color: Theme.background }
    header: AppBar {
        title: qsTr("Settings")
        onBackRequested: page.StackView.view.pop()
    }

    SettingsController {
        id: settings
        objectName: "settingsController"
    }

    function open(screen, properties) {
        page.StackView.view.push(screen, properties || {})
    }

    function kindText(kind) {
        switch (kind) {
        case "xtream": return qsTr("Xtream Codes")
        case "m3uLink": return qsTr("M3U link")
        default: return qsTr("M3U file")
        }
    }

    function toggleParentalLock() {
        if (!settings.parentalLock) {
            choosePin.open()
            return
        }
        Common.askParentalPin(page).then(function (unlocked) {
            if (unlocked)
                settings.setParentalPin("").then(page.showNotice)
            else
                AppScope.reload()
        })
    }

    function removePlaylist() {
        settings.logout().then(function (failure) {
            if (!page || !page.StackView.view)
                return
            if (failure !== "")
                SnackBar.show(failure)
            else
                page.StackView.view.replace(null, "SplashScreen.qml")
        })
    }

    function showNotice(text) {
        if (text !== "")
            SnackBar.show(text)
    }

    // The first row takes focus when the screen opens; coming back keeps the row that had it.
    StackView.onActivated: if (!TvNavigation.hasFocusWithin(column)) TvNavigation.focusFirst(column)

    Flickable {
        id: list
        anchors.fill: parent
        contentHeight: column.implicitHeight + 16 + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 8
            width: Math.min(list.width - 32, 760)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10

            SectionHeader { text: qsTr("Playlists") }
            Repeater {
                model: settings.playlists
                delegate: SettingsCard {
                    id: card
                    required property int index
                    required property string name
                    required property string kind
                    required property bool active
                    Layout.fillWidth: true
                    ListRow {
                        id: playlistRow
                        readonly property bool connecting: settings.switchingIndex === card.index
                        readonly property bool failed: card.active && AppScope.failedPlaylist === card.name
                        objectName: "playlistRow" + card.index
                        radio: card.active ? "on" : "off"
                        title: AppScope.isolate(card.name)
                        subtitle: connecting ? qsTr("Connecting…") : failed ? qsTr("Could not connect") : page.kindText(card.kind)
                        subtitleColor: failed ? Theme.statusBad : Theme.mutedText
                        // Presses wait until the switch under way has ended.
                        blocked: settings.switching
                        onTapped: {
                            if (!card.active)
                                settings.switchTo(card.index).then(page.showNotice)
                        }
                        trailing: BusyIndicator {
                            objectName: "connectingIndicator"
                            visible: playlistRow.connecting
                            running: visible
                            implicitWidth: 28
                            implicitHeight: 28
                        }
                    }
                }
            }
            SettingsCard {
                Layout.fillWidth: true
                ListRow {
                    objectName: "addPlaylistRow"
                    iconName: "add"
                    title: qsTr("Add playlist")
                    onTapped: page.open("AddPlaylistScreen.qml", { addAnother: true })
                }
            }
            SettingsCard {
                Layout.fillWidth: true
                visible: settings.inboxAvailable
                ListRow {
                    objectName: "inboxRow"
                    iconName: "qr_code"
                    title: qsTr("Add from website")
                    onTapped: page.open("InboxScreen.qml")
                }
            }

            SectionHeader { text: qsTr("Account"); visible: settings.hasAccount }
            SettingsCard {
                objectName: "accountCard"
                Layout.fillWidth: true
                visible: settings.hasAccount
                InfoRow { label: qsTr("Username"); value: settings.maskedUsername }
                InfoRow { label: qsTr("Status"); value: settings.accountStatus }
                InfoRow {
                    label: qsTr("Expires")
                    value: settings.accountExpiry !== "" ? settings.accountExpiry : qsTr("Unlimited")
                }
                InfoRow {
                    label: qsTr("Connections")
                    // Read left to right in Arabic too, or "1 / 3" would show as "3 / 1".
                    value: "\u200E" + settings.connections
                }
            }

            SectionHeader { text: qsTr("Language") }
            SettingsCard {
                Layout.fillWidth: true
                ListRow {
                    objectName: "languageRow"
                    radio: settings.language === "" ? "on" : "off"
                    title: qsTr("Same as phone")
                    onTapped: settings.setLanguage("").then(page.showNotice)
                }
                Repeater {
                    model: settings.languages
                    delegate: ListRow {
                        required property var modelData
                        objectName: "languageRow_" + modelData.code
                        radio: settings.language === modelData.code ? "on" : "off"
                        title: modelData.label
                        onTapped: settings.setLanguage(modelData.code).then(page.showNotice)
                    }
                }
            }

            SectionHeader { text: qsTr("Player") }
            SettingsCard {
                Layout.fillWidth: true
                PlainLabel {
                    text: qsTr("Subtitle size")
                    color: Theme.lightText
                    font.pixelSize: 16
                    font.bold: true
                    Layout.margins: 16
                    Layout.bottomMargin: 4
                }
                Repeater {
                    model: [
                        { size: "small", label: qsTr("Small") },
                        { size: "medium", label: qsTr("Medium") },
                        { size: "large", label: qsTr("Large") }
                    ]
                    delegate: ListRow {
                        required property var modelData
                        objectName: "subtitleRow_" + modelData.size
                        radio: settings.subtitleSize === modelData.size ? "on" : "off"
                        title: modelData.label
                        titleSize: settings.subtitlePreviewSize(modelData.size)
                        onTapped: settings.setSubtitleSize(modelData.size)
                    }
                }
            }

            SectionHeader { text: qsTr("Parental control") }
            SettingsCard {
                Layout.fillWidth: true
                ListRow {
                    objectName: "parentalRow"
                    iconName: "lock"
                    title: qsTr("Lock adult categories")
                    subtitle: qsTr("Requires a PIN to open them")
                    onTapped: page.toggleParentalLock()
                    trailing: Switch {
                        objectName: "parentalSwitch"
                        checked: settings.parentalLock
                        focusPolicy: Qt.NoFocus
                        // The row decides; the switch only shows the stored state.
                        onToggled: {
                            checked = Qt.binding(function () { return settings.parentalLock })
                            page.toggleParentalLock()
                        }
                    }
                }
            }

            SectionHeader { text: qsTr("Help") }
            SettingsCard {
                Layout.fillWidth: true
                ListRow {
                    objectName: "websiteRow"
                    iconName: "globe"
                    title: qsTr("Website")
                    subtitle: Website.host
                    onTapped: Common.openWebsite(page)
                }
                ListRow {
                    objectName: "whatsAppRow"
                    visible: Website.whatsAppAvailable
                    iconName: "support"
                    title: qsTr("Contact support on WhatsApp")
                    onTapped: Website.openWhatsApp().then(function (opened) {
                        if (!opened && page)
                            SnackBar.show(qsTr("WhatsApp could not be opened on this device."))
                    })
                }
                ListRow {
                    objectName: "privacyRow"
                    iconName: "document"
                    title: qsTr("Privacy policy")
                    onTapped: page.open("LegalScreen.qml", { doc: "privacy" })
                }
                ListRow {
                    objectName: "termsRow"
                    iconName: "document"
                    title: qsTr("Terms of use")
                    onTapped: page.open("LegalScreen.qml", { doc: "terms" })
                }
                ListRow {
                    objectName: "logFileRow"
                    iconName: "folder"
                    title: qsTr("Log file")
                    subtitle: settings.logFile
                    onTapped: settings.openLogFolder()
                }
            }

            OutlinedButton {
                objectName: "removePlaylistButton"
                Layout.fillWidth: true
                Layout.topMargin: 20
                implicitHeight: 50
                iconName: "logout"
                mirrorIcon: LayoutMirroring.enabled
                text: qsTr("Remove this playlist")
                onClicked: removeDialog.open()
            }

            PlainLabel {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 12
                text: settings.versionText
                color: Theme.mutedText
                font.pixelSize: 12
            }
        }
    }

    ChoosePinDialog {
        id: choosePin
        controller: settings
    }

    ConfirmDialog {
        id: removeDialog
        objectName: "removeDialog"
        title: qsTr("Remove this playlist?")
        text: AppScope.fill(qsTr("\"{name}\" will be removed from this device."),
                            { name: AppScope.isolate(AppScope.playlistName) })
        confirmText: qsTr("Remove")
        onConfirmed: page.removePlaylist()
    }
}
