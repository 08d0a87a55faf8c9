import QtQuick
import QtQuick.Controls
import Kavrin

// A settings section heading: small, bold, grey, upper case.
PlainLabel {
    topPadding: 20
    bottomPadding: 8
    leftPadding: 4
    rightPadding: 4
    color: Theme.mutedText
    font.pixelSize: 12
    font.bold: true
    font.capitalization: Font.AllUppercase
    font.letterSpacing: AppScope.rtl ? 0 : 1.2
}
