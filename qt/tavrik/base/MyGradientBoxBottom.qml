// The bottom scroll hint of the kit's own scroll areas.
GradientBoxBottom {}
