#pragma once
#include <array>
#include <vector>

#include "render/Mesh.h"
#include "runtime/ui/Sprite.h"

namespace Render {

// An opaque area between two nested convex outlines (local points, the same number in
// each), or inside the outer one when the inner is empty.
struct OpaqueRegion {
    std::vector<Runtime::Vector2> outer, inner;
    Runtime::Color color;
};

// A shape in local units, split by how it may be drawn: opaque regions (filled as pixel
// rows, the fastest way for a software renderer), opaque triangles (regions cut by a
// fill) and translucent triangles (soft edges, translucent colours), drawn in that order.
struct ShapeMesh {
    static constexpr int kMaxRegions = 4;
    std::array<OpaqueRegion, kMaxRegions> regions;
    int regionCount = 0;
    TriangleList opaque;
    TriangleList blended;

    void Clear() {
        regionCount = 0;
        opaque.clear();
        blended.clear();
    }
    OpaqueRegion& AddRegion() { return regions[static_cast<std::size_t>(regionCount++)]; }
    // Turns the regions into opaque triangles, e.g. to be cut by a fill.
    void RegionsToTriangles();
};

// A procedural sprite shape (rect, rounded rect, circle, ring) filling the rectangle,
// coloured by the sprite's fill and outline times the tint. Edges fade out over about a
// screen pixel around them so that curves and rotated edges look smooth;
// unitsPerPixel is the size of a screen pixel in local units (it also decides how
// finely curves are split). upright: the screen shows the local axes as its own (no
// rotation but quarter turns), so level and upright edges need no soft edge.
void AppendShape(const Runtime::Sprite& sprite, LocalRect rect, Runtime::Color tint, float unitsPerPixel,
                 bool upright, ShapeMesh& out);

// A filled ellipse (a disc when the radii are equal) with a soft edge, e.g. a particle;
// all of it translucent triangles.
void AppendEllipse(Runtime::Vector2 centre, Runtime::Vector2 radii, Runtime::Color color, float unitsPerPixel,
                   TriangleList& out);

}  // namespace Render
