import QtQuick
import QtQuick.Controls

// The one label of the program. Names, titles and descriptions come from providers, guides and
// the inbox; read as markup, an <img src> among them would be fetched on every draw.
Label {
    textFormat: Text.PlainText
}
