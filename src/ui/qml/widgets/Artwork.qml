import QtQuick
import Kavrin

// A channel logo, poster or still. Only http and https links are loaded; anything else, and
// an image still loading or that failed, shows the placeholder.
Item {
    id: artwork

    property string url
    property string placeholderIcon: "movie"
    property int fillMode: Image.PreserveAspectFit

    readonly property bool loadable: /^http/.test(url)
    readonly property bool ready: image.status === Image.Ready

    clip: true

    Image {
        id: image
        objectName: "artworkImage"
        anchors.fill: parent
        source: artwork.loadable ? artwork.url : ""
        fillMode: artwork.fillMode
        asynchronous: true
        cache: true
        sourceSize.width: Math.ceil(artwork.width * 2)
        visible: artwork.ready
    }

    Rectangle {
        objectName: "artworkPlaceholder"
        anchors.fill: parent
        visible: !artwork.ready
        color: Theme.placeholder
        AppIcon {
            anchors.centerIn: parent
            width: 30
            height: 30
            name: artwork.placeholderIcon
            color: Theme.mutedText
            opacity: 0.5
        }
    }
}
