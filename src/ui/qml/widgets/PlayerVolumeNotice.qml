import QtQuick
import QtQuick.Layouts
import Kavrin

// The sound level, shown for a moment after it changed.
Rectangle {
    id: notice
    required property PlayerVolume volume

    visible: opacity > 0
    opacity: volume.noticeVisible ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 150 } }
    radius: 12
    color: "#CC000000"
    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 20

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 12
        LayoutMirroring.enabled: false // the level grows to the right, like the seek bar

        PlayerIcon {
            name: notice.volume.muted || notice.volume.level === 0 ? "volumeOff" : "volume"
            size: 28
        }
        Rectangle {
            implicitWidth: 180
            implicitHeight: 6
            radius: 3
            color: Qt.rgba(1, 1, 1, 0.25)
            Rectangle {
                width: parent.width * (notice.volume.muted ? 0 : notice.volume.level / 100)
                height: parent.height
                radius: 3
                color: Theme.accent
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "volumeText"
            Layout.minimumWidth: 48
            text: notice.volume.muted ? qsTr("Muted") : AppScope.fill(qsTr("{level} %"), { level: notice.volume.level })
            color: "white"
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
    }
}
