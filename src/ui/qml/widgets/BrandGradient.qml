import Kavrin

// The brand gradient, diagonal from the top-left corner.
GradientBox {
    colors: Theme.brandStops
}
