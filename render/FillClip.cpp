#include "render/FillClip.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Render {

using Runtime::Color;
using Runtime::Vector2;

namespace {

constexpr float kPi = 3.14159265358979f;

// A half-plane a*x + b*y + c >= 0.
struct HalfPlane {
    float a = 0, b = 0, c = 0;
    float At(Vector2 p) const { return a * p.x + b * p.y + c; }
};

MeshVertex Mix(const MeshVertex& p, const MeshVertex& q, float t) {
    auto lerp = [t](float u, float v) { return u + (v - u) * t; };
    return {{lerp(p.position.x, q.position.x), lerp(p.position.y, q.position.y)},
            Color{lerp(p.color.r, q.color.r), lerp(p.color.g, q.color.g), lerp(p.color.b, q.color.b),
                  lerp(p.color.a, q.color.a)}};
}

// A convex polygon small enough for a triangle cut by a few half-planes.
struct Polygon {
    std::array<MeshVertex, 12> v;
    int n = 0;
};

void Cut(const Polygon& in, const HalfPlane& h, Polygon& out) {
    out.n = 0;
    for (int i = 0; i < in.n; ++i) {
        const MeshVertex& p = in.v[static_cast<std::size_t>(i)];
        const MeshVertex& q = in.v[static_cast<std::size_t>((i + 1) % in.n)];
        float fp = h.At(p.position), fq = h.At(q.position);
        if (fp >= 0) out.v[static_cast<std::size_t>(out.n++)] = p;
        if ((fp >= 0) != (fq >= 0) && out.n < static_cast<int>(out.v.size()))
            out.v[static_cast<std::size_t>(out.n++)] = Mix(p, q, fp / (fp - fq));
        if (out.n >= static_cast<int>(out.v.size())) break;
    }
}

// Appends the parts of the triangles inside every one of the half-planes.
void ClipByPlanes(const TriangleList& in, const HalfPlane* planes, int planeCount, TriangleList& out) {
    for (std::size_t t = 0; t + 2 < in.size(); t += 3) {
        bool allInside = true, allOutside = false;
        for (int k = 0; k < planeCount && !allOutside; ++k) {
            int inside = 0;
            for (int i = 0; i < 3; ++i) inside += planes[k].At(in[t + static_cast<std::size_t>(i)].position) >= 0;
            allInside = allInside && inside == 3;
            allOutside = inside == 0;
        }
        if (allOutside) continue;
        if (allInside) {
            out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(t),
                       in.begin() + static_cast<std::ptrdiff_t>(t + 3));
            continue;
        }
        Polygon a, b;
        a.n = 3;
        for (int i = 0; i < 3; ++i) a.v[static_cast<std::size_t>(i)] = in[t + static_cast<std::size_t>(i)];
        for (int k = 0; k < planeCount && a.n >= 3; ++k) {
            Cut(a, planes[k], b);
            a = b;
        }
        for (int i = 1; i + 1 < a.n; ++i)
            out.insert(out.end(), {a.v[0], a.v[static_cast<std::size_t>(i)], a.v[static_cast<std::size_t>(i + 1)]});
    }
}

// Points whose sweep angle (clockwise from 12 o'clock, in the rect's normalised proportions)
// is at least `from` (sign +1) or at most `from` (sign -1).
HalfPlane SweepPlane(LocalRect r, float angle, float sign) {
    Vector2 c = r.Centre();
    float hw = r.Width() / 2, hh = r.Height() / 2;
    // For q = ((x-cx)/hw, (y-cy)/hh) at sweep angle phi: q.x*cos(a) - q.y*sin(a) = |q| sin(phi - a).
    float a = std::cos(angle) / hw * sign, b = -std::sin(angle) / hh * sign;
    return {a, b, -(a * c.x + b * c.y)};
}

}  // namespace

void ClipToFill(const FillSpec& fill, LocalRect rect, TriangleList& triangles) {
    if (fill.amount >= 1) return;
    if (fill.amount <= 0 || rect.Empty()) {
        triangles.clear();
        return;
    }
    static thread_local TriangleList out;
    out.clear();
    using Method = Runtime::Image::FillMethod;
    if (fill.method == Method::Horizontal) {
        HalfPlane keep{-1, 0, rect.x0 + fill.amount * rect.Width()};
        ClipByPlanes(triangles, &keep, 1, out);
    } else if (fill.method == Method::Vertical) {
        HalfPlane keep{0, -1, rect.y0 + fill.amount * rect.Height()};
        ClipByPlanes(triangles, &keep, 1, out);
    } else {
        // The sweep is cut into wedges of at most a quarter turn: each is convex, the
        // meeting of two half-planes through the centre.
        float total = fill.amount * 2 * kPi;
        float start = fill.clockwise ? 0 : 2 * kPi - total;
        for (float from = 0; from < total; from += kPi / 2) {
            float to = std::min(from + kPi / 2, total);
            HalfPlane wedge[2] = {SweepPlane(rect, start + from, 1), SweepPlane(rect, start + to, -1)};
            ClipByPlanes(triangles, wedge, 2, out);
        }
    }
    triangles.swap(out);
}

}  // namespace Render
