import QtQuick
import QtQuick.Controls
import Kavrin

// The channel list over the live picture: the Live TV categories and channels, with logos and
// what runs now and next. OK tunes to the focused channel (`tune(playlist)`, the list shown
// for zapping), Back or Escape closes it. Made when first opened, then kept.
FocusScope {
    id: panel

    property bool shown: false
    // The MediaItem playing, focused when the panel opens.
    property var currentItem
    signal tune(var playlist)

    visible: shown
    width: Math.min(parent.width * 0.5, 560)
    height: parent.height
    x: LayoutMirroring.enabled ? parent.width - width : 0

    function open() {
        shown = true
        loader.active = true
        panel.forceActiveFocus()
        if (loader.item)
            loader.item.focusCurrent()
    }
    function close() {
        shown = false
        // Let go of the focus too: the screen would otherwise hand it back here once the item
        // focused after closing (Retry) is hidden.
        panel.focus = false
    }

    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            panel.close()
            event.accepted = true
        } else if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
            event.accepted = true // stays in the panel
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.92)
    }

    Loader {
        id: loader
        anchors.fill: parent
        anchors.margins: 16
        active: false
        focus: true
        onLoaded: item.focusCurrent()
        sourceComponent: FocusScope {
            id: content
            focus: true

            function focusCurrent() {
                // The list loads again when the app state changes (a channel watched is
                // remembered): a hidden panel must not take the keys back then.
                if (!panel.shown)
                    return
                const row = panel.currentItem ? catalog.items.count > 0 ? indexOfCurrent() : -1 : -1
                channels.currentIndex = Math.max(row, 0)
                channels.positionViewAtIndex(channels.currentIndex, ListView.Center)
                channels.forceActiveFocus()
            }
            function indexOfCurrent() {
                for (let i = 0; i < catalog.items.count; ++i) {
                    if (catalog.items.item(i).id === panel.currentItem.id)
                        return i
                }
                return -1
            }

            CatalogController {
                id: catalog
                objectName: "panelCatalog"
                contentType: "live"
                onLoadedChanged: if (loaded) Qt.callLater(content.focusCurrent)
            }

            CategoryBar {
                id: categories
                objectName: "panelCategories"
                vertical: false
                width: parent.width
                height: 44
                model: catalog.categories
                selectedId: catalog.selectedCategoryId
                onChosen: function (categoryId) {
                    if (catalog.selectCategory(categoryId))
                        channels.forceActiveFocus()
                }
            }

            ListView {
                id: channels
                objectName: "panelChannels"
                y: categories.height + 8
                width: parent.width
                height: parent.height - y
                clip: true
                spacing: 4
                model: catalog.items
                keyNavigationEnabled: true
                activeFocusOnTab: true
                focus: true
                highlightMoveDuration: 0
                boundsBehavior: Flickable.StopAtBounds

                Keys.onPressed: function (event) {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
                        if (!event.isAutoRepeat && channels.currentIndex >= 0) {
                            panel.tune(catalog.items.livePlaylist(channels.currentIndex))
                            panel.close()
                        }
                        event.accepted = true
                    } else if (event.key === Qt.Key_Up && channels.currentIndex === 0) {
                        categories.forceActiveFocus()
                        event.accepted = true
                    }
                }

                delegate: Rectangle {
                    required property int index
                    required property string name
                    required property string image
                    required property var item
                    readonly property bool current: ListView.isCurrentItem && channels.activeFocus

                    objectName: "panelChannel_" + index
                    width: ListView.view.width
                    height: 64
                    radius: 10
                    color: current ? Theme.border : "transparent"
                    border.width: current ? 2 : 0
                    border.color: "white"

                    Row {
                        anchors.fill: parent
                        anchors.margins: 8
                        spacing: 10
                        PlainLabel {
                            width: 28
                            anchors.verticalCenter: parent.verticalCenter
                            text: index + 1
                            color: Theme.mutedText
                            font.bold: true
                            horizontalAlignment: Text.AlignHCenter
                        }
                        Rectangle {
                            width: 52
                            height: 38
                            radius: 6
                            anchors.verticalCenter: parent.verticalCenter
                            color: Theme.placeholder
                            Artwork {
                                anchors.fill: parent
                                anchors.margins: 3
                                url: image
                                placeholderIcon: "tv"
                            }
                        }
                        Column {
                            width: parent.width - 28 - 52 - 20
                            anchors.verticalCenter: parent.verticalCenter
                            PlainLabel {
                                width: parent.width
                                text: name
                                color: Theme.lightText
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                            EpgLine {
                                width: parent.width
                                channel: item
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            channels.currentIndex = index
                            panel.tune(catalog.items.livePlaylist(index))
                            panel.close()
                        }
                    }
                }
            }
        }
    }
}
