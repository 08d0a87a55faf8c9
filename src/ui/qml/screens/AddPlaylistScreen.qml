import Kavrin

PendingScreen {
    property bool addAnother: false
    screenName: "Add playlist"
}
