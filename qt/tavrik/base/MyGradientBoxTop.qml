// The top scroll hint of the kit's own scroll areas.
GradientBoxTop {}
