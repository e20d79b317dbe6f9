#pragma once
#include "render/Mesh.h"
#include "runtime/ui/Sprite.h"

namespace Render {

// Triangles of a procedural sprite shape (rect, rounded rect, circle, ring) filling the
// rectangle, coloured by the sprite's fill and outline times the tint. Edges fade over
// one screen pixel so that curves and rotated edges look smooth; unitsPerPixel is the
// size of a screen pixel in local units (it also decides how finely curves are split).
void AppendShape(const Runtime::Sprite& sprite, LocalRect rect, Runtime::Color tint, float unitsPerPixel,
                 TriangleList& out);

// A filled ellipse (a disc when the radii are equal) with a soft edge, e.g. a particle.
void AppendEllipse(Runtime::Vector2 centre, Runtime::Vector2 radii, Runtime::Color color, float unitsPerPixel,
                   TriangleList& out);

}  // namespace Render
