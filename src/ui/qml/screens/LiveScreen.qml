import QtQuick
import QtQuick.Controls
import Kavrin

// Stands in until the screen itself is built.
PendingScreen {
    id: page
    screenName: "Live TV"
    header: AppBar {
        title: qsTr("Live TV")
        onBackRequested: page.StackView.view.pop()
    }
}
