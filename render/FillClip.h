#pragma once
#include "render/Mesh.h"
#include "runtime/ui/Graphic.h"

namespace Render {

// How much of an image a Filled image shows.
struct FillSpec {
    Runtime::Image::FillMethod method = Runtime::Image::FillMethod::Radial360;
    float amount = 1;
    bool clockwise = true;
};

// Keeps the part of the triangles that the fill shows inside the rectangle:
// Radial360 sweeps from 12 o'clock (clockwise or not) through amount of the full turn,
// Horizontal grows from the left edge and Vertical from the bottom edge. The radial
// sweep is measured in the rectangle's own proportions, so a quarter is always the
// top-right quadrant. Colours are interpolated along cut edges.
void ClipToFill(const FillSpec& fill, LocalRect rect, TriangleList& triangles);

}  // namespace Render
