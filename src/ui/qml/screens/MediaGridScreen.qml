import QtQuick
import QtQuick.Controls
import Kavrin

// Stands in until the screen itself is built.
PendingScreen {
    id: page
    // "movie" or "series"
    property string contentType: "movie"
    screenName: contentType === "series" ? "Series" : "Movies"
    header: AppBar {
        title: page.contentType === "series" ? qsTr("Series") : qsTr("Movies")
        onBackRequested: page.StackView.view.pop()
    }
}
