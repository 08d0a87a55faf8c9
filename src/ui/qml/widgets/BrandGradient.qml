import QtQuick
import Kavrin

// The brand gradient, diagonal from the top-left corner.
Gradient {
    orientation: Gradient.Horizontal
    GradientStop { position: 0.0; color: Theme.brandStops[0] }
    GradientStop { position: 0.5; color: Theme.brandStops[1] }
    GradientStop { position: 1.0; color: Theme.brandStops[2] }
}
