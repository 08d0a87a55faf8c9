import QtQuick
import QtQuick.Controls
import Kavrin

// Stands in until the screen itself is built.
PendingScreen {
    id: page
    screenName: "Favorites"
    header: AppBar {
        title: qsTr("Favorites")
        onBackRequested: page.StackView.view.pop()
    }
}
