import QtQuick
import QtQuick.Controls
import Kavrin

// Stands in until the screen itself is built.
PendingScreen {
    id: page
    screenName: "Add from website"
    header: AppBar {
        title: qsTr("Add from website")
        onBackRequested: page.StackView.view.pop()
    }
}
