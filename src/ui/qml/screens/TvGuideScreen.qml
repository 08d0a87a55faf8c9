import QtQuick
import QtQuick.Controls
import Kavrin

// The TV guide: every channel of the Live TV list (its category and search apply) against
// time. Left and Right step through a channel's programmes, Up and Down through channels at
// the same time, Page Up and Down a screen of channels, Channel Up and Down or [ and ] a day.
// OK plays what is on air (with the list shown, for zapping), replays an ended programme
// where the provider keeps it, and shows the details of the others.
Page {
    id: page
    objectName: "tvGuideScreen"

    background: Rectangle { color: Theme.background }
    header: AppBar {
        title: qsTr("TV Guide")
        onBackRequested: page.StackView.view.pop()
    }

    CatalogController {
        id: catalog
        objectName: "catalog"
        contentType: "live"
    }

    GuideGridController {
        id: grid
        objectName: "grid"
        channels: catalog.items
        windowMinutes: body.wide ? 150 : 90
        pageRows: Math.max(1, Math.floor(rows.height / rows.rowPitch))
        onFocusRowChanged: rows.follow()
    }

    PlayerLauncher {
        id: launcher
        page: page
    }

    StackView.onActivated: catalog.refresh()

    function chooseCategory(categoryId) {
        if (!catalog.selectCategory(categoryId)) {
            Common.askParentalPin(page).then(function (unlocked) {
                if (unlocked)
                    catalog.unlockCategory(categoryId)
            })
        }
    }

    // OK on the focused programme.
    function activate() {
        const outcome = grid.activate()
        if (outcome.action === "live" || outcome.action === "replay")
            launcher.play(outcome.playlist)
        else if (outcome.action === "details")
            details.open()
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: catalog.loading
        visible: running
    }

    ErrorRetry {
        anchors.fill: parent
        visible: catalog.failed
        message: catalog.errorText
        onRetry: catalog.retry()
    }

    Item {
        id: body
        objectName: "body"
        anchors.fill: parent
        visible: catalog.loaded

        readonly property bool wide: width > 900
        readonly property real paneX: wide ? 241 : 0
        readonly property real paneWidth: width - paneX

        function lead(from, w) {
            return LayoutMirroring.enabled ? width - from - w : from
        }

        SearchField {
            id: search
            objectName: "searchField"
            hint: qsTr("Search channels")
            width: body.paneWidth - 32
            x: body.lead(body.paneX + 16, width)
            y: 4
            onSearchChanged: function (text) { catalog.query = text }
        }

        CategoryBar {
            id: categories
            objectName: "categoryBar"
            vertical: body.wide
            model: catalog.categories
            selectedId: catalog.selectedCategoryId
            width: body.wide ? 240 - 24 : body.width - 32
            height: body.wide ? body.height - 16 : 44
            x: body.lead(body.wide ? 12 : 16, width)
            y: body.wide ? 4 : search.y + search.height + 8
            onChosen: function (categoryId) { page.chooseCategory(categoryId) }
        }

        // The day and the times along the top of the programmes.
        Item {
            id: timeHeader
            objectName: "timeHeader"
            width: body.paneWidth - 16
            x: body.lead(body.paneX + 8, width)
            y: body.wide ? search.y + search.height + 8 : categories.y + categories.height + 8
            height: 30

            readonly property real channelWidth: body.wide ? 220 : 150
            readonly property real timelineWidth: width - channelWidth
            readonly property real minuteWidth: timelineWidth / grid.windowMinutes

            function spanX(offset) {
                return LayoutMirroring.enabled ? timelineWidth - offset * minuteWidth
                                               : channelWidth + offset * minuteWidth
            }

            PlainLabel {
                objectName: "dayLabel"
                x: LayoutMirroring.enabled ? parent.width - width - 8 : 8
                anchors.verticalCenter: parent.verticalCenter
                width: timeHeader.channelWidth - 16
                text: grid.dayLabel
                color: Theme.amber
                font.pixelSize: 14
                font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Repeater {
                model: grid.timeSlots
                delegate: PlainLabel {
                    required property var modelData
                    x: LayoutMirroring.enabled ? timeHeader.spanX(modelData.offset) - width - 4
                                               : timeHeader.spanX(modelData.offset) + 4
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.label
                    color: Theme.mutedText
                    font.pixelSize: 13
                }
            }
        }

        ListView {
            id: rows
            objectName: "gridRows"

            readonly property real rowHeight: body.wide ? 60 : 54
            readonly property real rowPitch: rowHeight + spacing

            width: timeHeader.width
            x: timeHeader.x
            y: timeHeader.y + timeHeader.height + 4
            height: details.visible ? body.height - y - detailsBar.height - 8 : body.height - y
            clip: true
            spacing: 4
            model: grid.rows
            activeFocusOnTab: true
            focus: true
            currentIndex: grid.focusRow
            // The controller moves the focus; the view only follows it.
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            // The focused channel stays in view; the rows on screen have their guides loaded.
            function follow() {
                positionViewAtIndex(grid.focusRow, ListView.Contain)
                showVisible()
            }
            function showVisible() {
                const first = Math.max(0, Math.floor(contentY / rowPitch))
                const last = Math.max(first, Math.ceil((contentY + height) / rowPitch) - 1)
                grid.showRows(first, last)
            }
            onContentYChanged: showVisible()
            onHeightChanged: showVisible()
            onCountChanged: Qt.callLater(follow)
            Component.onCompleted: if (TvNavigation.onTopScreen(rows)) rows.forceActiveFocus()

            Keys.onPressed: function (event) {
                const forward = LayoutMirroring.enabled ? Qt.Key_Left : Qt.Key_Right
                const backward = LayoutMirroring.enabled ? Qt.Key_Right : Qt.Key_Left
                switch (event.key) {
                case forward: grid.moveTime(1); break
                case backward: grid.moveTime(-1); break
                case Qt.Key_Down: grid.moveRow(1); break
                case Qt.Key_Up:
                    // Above the first channel: the search field and the categories.
                    if (grid.focusRow === 0) {
                        event.accepted = false
                        return
                    }
                    grid.moveRow(-1)
                    break
                case Qt.Key_PageDown: grid.movePage(1); break
                case Qt.Key_PageUp: grid.movePage(-1); break
                case Qt.Key_ChannelUp:
                case Qt.Key_BracketRight: grid.moveDay(1); break
                case Qt.Key_ChannelDown:
                case Qt.Key_BracketLeft: grid.moveDay(-1); break
                case Qt.Key_Return:
                case Qt.Key_Enter:
                case Qt.Key_Select:
                    if (!event.isAutoRepeat)
                        page.activate()
                    break
                default:
                    event.accepted = false
                    return
                }
                event.accepted = true
            }

            delegate: GuideGridRow {
                width: ListView.view.width
                height: rows.rowHeight
                channelWidth: timeHeader.channelWidth
                minuteWidth: timeHeader.minuteWidth
                current: index === grid.focusRow && rows.activeFocus
                objectName: "row_" + index
                onCellClicked: function (programme) {
                    grid.select(index, programme)
                    rows.forceActiveFocus()
                }
                onCellDoubleClicked: function (programme) {
                    grid.select(index, programme)
                    rows.forceActiveFocus()
                    page.activate()
                }
            }

            // A wheel turned sideways (or with Shift) moves through time.
            WheelHandler {
                acceptedModifiers: Qt.ShiftModifier
                orientation: Qt.Vertical
                onWheel: function (event) { grid.scrollTime(event.angleDelta.y > 0 ? -30 : 30) }
            }
            WheelHandler {
                orientation: Qt.Horizontal
                onWheel: function (event) {
                    const delta = LayoutMirroring.enabled ? -event.angleDelta.x : event.angleDelta.x
                    grid.scrollTime(delta > 0 ? -30 : 30)
                }
            }

            PlainLabel {
                objectName: "emptyText"
                anchors.centerIn: parent
                visible: rows.count === 0
                text: qsTr("No channels here")
                color: Theme.mutedText
                font.pixelSize: 15
            }
        }

        // The present time, across every row.
        Rectangle {
            objectName: "nowLine"
            visible: rows.count > 0 && grid.nowOffset >= 0 && grid.nowOffset <= grid.windowMinutes
            width: 2
            x: rows.x + timeHeader.spanX(grid.nowOffset) - 1
            y: timeHeader.y + timeHeader.height - 6
            height: rows.height + 6
            color: Theme.accent
        }

        // What the focused programme is.
        Rectangle {
            id: detailsBar
            objectName: "detailsBar"
            width: timeHeader.width
            x: timeHeader.x
            y: body.height - height - 4
            height: 64
            radius: 12
            color: Theme.surface
            visible: grid.focusTitle !== ""
            Column {
                anchors.fill: parent
                anchors.margins: 10
                spacing: 2
                Label {
                    width: parent.width
                    text: grid.focusTimes + "  " + grid.focusTitle
                    textFormat: Text.PlainText
                    color: Theme.lightText
                    font.pixelSize: 15
                    font.bold: true
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Label {
                    width: parent.width
                    text: grid.focusDescription
                    textFormat: Text.PlainText
                    color: Theme.mutedText
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }

    TvDialog {
        id: details
        objectName: "programmeDetails"
        parent: Overlay.overlay
        title: grid.focusTitle
        initialFocus: closeButton
        Column {
            width: parent.width
            spacing: 12
            PlainLabel {
                width: parent.width
                text: grid.focusTimes + (grid.focusState === "future" ? "  ·  " + qsTr("Coming up") : "")
                color: Theme.amber
                font.pixelSize: 14
                horizontalAlignment: Text.AlignLeft
            }
            Label {
                width: parent.width
                text: grid.focusDescription
                textFormat: Text.PlainText
                visible: text !== ""
                color: Theme.lightText
                font.pixelSize: 14
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            DialogButton {
                id: closeButton
                objectName: "closeDetails"
                text: qsTr("Close")
                onClicked: details.close()
            }
        }
    }
}
