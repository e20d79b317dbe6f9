#pragma once
#include <cstdint>
#include <vector>

#include "runtime/core/Math.h"

namespace Render {

// A point of a triangle in a node's local units, with its colour (tint and alpha included).
struct MeshVertex {
    Runtime::Vector2 position;
    Runtime::Color color;
};

// Triangles, three vertices each, in a node's local units.
using TriangleList = std::vector<MeshVertex>;

// An axis-aligned rectangle in local units.
struct LocalRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
    Runtime::Vector2 Centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

inline void AppendQuad(LocalRect r, Runtime::Color c, TriangleList& out) {
    MeshVertex bl{{r.x0, r.y0}, c}, br{{r.x1, r.y0}, c}, tr{{r.x1, r.y1}, c}, tl{{r.x0, r.y1}, c};
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

// A colour channel 0..1 as a byte; anything out of range (or not a number) is clamped.
inline std::uint8_t ChannelByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(v * 255.f + 0.5f);
}

inline Runtime::Color Multiply(Runtime::Color a, Runtime::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace Render
