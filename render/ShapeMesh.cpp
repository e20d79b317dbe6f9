#include "render/ShapeMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Render {

using Runtime::Color;
using Runtime::Sprite;
using Runtime::Vector2;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kMaxSegments = 128;
// Curves are split so that one segment spans about this many screen pixels.
constexpr float kPixelsPerSegment = 8;

// Unit circle points for n segments (n a multiple of 4, at most kMaxSegments), computed
// once per thread so that drawing a frame needs no trigonometry.
const std::vector<Vector2>& UnitCircle(int n) {
    static thread_local std::array<std::vector<Vector2>, kMaxSegments + 1> tables;
    auto& t = tables[static_cast<std::size_t>(n)];
    if (t.empty()) {
        t.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
            t[static_cast<std::size_t>(i)] = {std::cos(a), std::sin(a)};
        }
    }
    return t;
}

int SegmentsFor(float radiusPixels, int minimum, int maximum) {
    int n = static_cast<int>(std::ceil(2 * kPi * radiusPixels / kPixelsPerSegment / 4)) * 4;
    return std::clamp(n, minimum, maximum);
}

// Nested convex outlines of one shape that all have the same number of points, so that
// the band between any two of them is a simple strip. Outline(inset) is the edge moved
// inwards by inset local units (outwards when negative).
class Contours {
public:
    static Contours RoundedRect(LocalRect r, float radius, float unitsPerPixel) {
        Contours c;
        c.rect_ = r;
        c.radius_ = std::clamp(radius, 0.f, std::min(r.Width(), r.Height()) / 2);
        int corner = c.radius_ > 0 ? SegmentsFor(c.radius_ / unitsPerPixel, 4, 64) : 4;
        c.unit_ = &UnitCircle(corner);
        c.perCorner_ = corner / 4;
        return c;
    }
    static Contours Ellipse(Vector2 centre, Vector2 radii, float unitsPerPixel) {
        Contours c;
        c.ellipse_ = true;
        c.rect_ = {centre.x - radii.x, centre.y - radii.y, centre.x + radii.x, centre.y + radii.y};
        c.unit_ = &UnitCircle(SegmentsFor(std::max(radii.x, radii.y) / unitsPerPixel, 16, kMaxSegments));
        return c;
    }

    Vector2 Centre() const { return rect_.Centre(); }

    void Outline(float inset, std::vector<Vector2>& out) const {
        out.clear();
        const auto& unit = *unit_;
        Vector2 c = rect_.Centre();
        if (ellipse_) {
            float rx = std::max(rect_.Width() / 2 - inset, 0.f), ry = std::max(rect_.Height() / 2 - inset, 0.f);
            for (Vector2 u : unit) out.push_back({c.x + u.x * rx, c.y + u.y * ry});
            return;
        }
        // The rect moved by inset on every side; its corners keep their centres while the
        // corner radius shrinks or grows with the inset.
        float x0 = std::min(rect_.x0 + inset, c.x), x1 = std::max(rect_.x1 - inset, c.x);
        float y0 = std::min(rect_.y0 + inset, c.y), y1 = std::max(rect_.y1 - inset, c.y);
        float r = std::clamp(radius_ - inset, 0.f, std::min(x1 - x0, y1 - y0) / 2);
        const std::array<Vector2, 4> centres{{{x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}, {x1 - r, y0 + r}}};
        int n = perCorner_;
        for (int corner = 0; corner < 4; ++corner)
            for (int k = 0; k <= n; ++k) {
                Vector2 u = unit[static_cast<std::size_t>((corner * n + k) % (4 * n))];
                out.push_back({centres[static_cast<std::size_t>(corner)].x + u.x * r,
                               centres[static_cast<std::size_t>(corner)].y + u.y * r});
            }
    }

private:
    bool ellipse_ = false;
    LocalRect rect_;
    float radius_ = 0;
    int perCorner_ = 1;
    const std::vector<Vector2>* unit_ = nullptr;
};

bool Opaque(Color c) { return c.a >= 1; }

// skipStraight: leaves out the parts along segments of `b` that run level or upright (a
// soft edge there is not needed when the screen keeps them so) and along empty ones.
void AppendBand(const std::vector<Vector2>& a, Color colorA, const std::vector<Vector2>& b, Color colorB,
                TriangleList& into, bool skipStraight = false) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t j = (i + 1) % n;
        if (skipStraight && (std::fabs(b[i].x - b[j].x) < 1e-4f || std::fabs(b[i].y - b[j].y) < 1e-4f)) continue;
        into.insert(into.end(), {{a[i], colorA}, {a[j], colorA}, {b[j], colorB},
                                 {a[i], colorA}, {b[j], colorB}, {b[i], colorB}});
    }
}

void AppendFan(Vector2 centre, const std::vector<Vector2>& a, Color color, TriangleList& into) {
    std::size_t n = a.size();
    for (std::size_t i = 0; i < n; ++i)
        into.insert(into.end(), {{centre, color}, {a[i], color}, {a[(i + 1) % n], color}});
}

// Builds a shape from areas between outlines at given insets (0 is the shape's edge).
// Soft edges are translucent bands from a pixel outside an edge to a pixel inside (a
// software renderer places triangle corners only to half a pixel, so a narrower band
// comes out uneven); they are drawn after the opaque areas, which reach the edge
// itself, so inside the edge they blend the area's colour over itself and change nothing.
class ShapeBuilder {
public:
    // pixel: a screen pixel in local units. upright: the shape is drawn unrotated (or turned
    // by quarter turns), so that its level and upright edges fall along pixel rows and columns.
    ShapeBuilder(const Contours& contours, float pixel, bool upright, ShapeMesh& out)
        : contours_(contours), h_(pixel), upright_(upright), out_(out) {}

    // The edge at inset fading outwards (outwards = true) or inwards into transparency.
    // Level and upright edges of an opaque area stay crisp on an upright shape: its pixel
    // rows end exactly there.
    void SoftEdge(float inset, Color color, bool outwards) {
        Color clear{color.r, color.g, color.b, 0};
        contours_.Outline(outwards ? inset - h_ : inset + h_, a_);
        contours_.Outline(outwards ? inset + h_ : inset - h_, b_);
        AppendBand(a_, clear, b_, color, out_.blended, upright_ && Opaque(color));
    }

    // The area between insets `from` and `to` (to < 0: everything inside `from`).
    // Translucent areas keep clear of the soft edges (which already cover half a pixel
    // inside), so that nothing is blended twice.
    void Area(float from, float to, Color color, bool edgeOutside, bool edgeInside) {
        if (color.a <= 0) return;
        if (Opaque(color)) {
            OpaqueRegion& r = out_.AddRegion();
            contours_.Outline(from, r.outer);
            if (to >= 0) contours_.Outline(to, r.inner);
            else r.inner.clear();
            r.color = color;
            return;
        }
        if (edgeOutside) from += h_;
        if (to >= 0 && edgeInside) to -= h_;
        contours_.Outline(from, a_);
        if (to < 0) {
            AppendFan(contours_.Centre(), a_, color, out_.blended);
        } else if (to > from) {
            contours_.Outline(to, b_);
            AppendBand(a_, color, b_, color, out_.blended);
        }
    }

private:
    const Contours& contours_;
    float h_;
    bool upright_;
    ShapeMesh& out_;
    // Scratch outlines, kept per thread so that drawing a frame does not allocate.
    static thread_local std::vector<Vector2> a_, b_;
};

thread_local std::vector<Vector2> ShapeBuilder::a_, ShapeBuilder::b_;

// A filled convex shape with an optional inner outline of the given width.
void SolidShape(const Contours& contours, Color fill, Color outline, float outlineWidth, float pixel, bool upright,
                ShapeMesh& out) {
    bool hasOutline = outline.a > 0 && outlineWidth > 0;
    if (!hasOutline && fill.a <= 0) return;
    ShapeBuilder b(contours, pixel, upright, out);
    if (hasOutline) {
        b.Area(0, outlineWidth, outline, true, false);
        b.Area(outlineWidth, -1, fill, false, false);
    } else {
        b.Area(0, -1, fill, true, false);
    }
    b.SoftEdge(0, hasOutline ? outline : fill, true);
}

// A ring of the given thickness, measured inwards from the outer edge.
void RingShape(const Contours& contours, float thickness, Color fill, Color outline, float outlineWidth,
               float pixel, bool upright, ShapeMesh& out) {
    bool hasOutline = outline.a > 0 && outlineWidth > 0;
    if (!hasOutline && fill.a <= 0) return;
    ShapeBuilder b(contours, pixel, upright, out);
    float t = thickness;
    Color edge = hasOutline ? outline : fill;
    if (hasOutline) {
        float o = std::min(outlineWidth, t / 2);
        b.Area(0, o, outline, true, false);
        b.Area(o, t - o, fill, false, false);
        b.Area(t - o, t, outline, false, true);
    } else {
        b.Area(0, t, fill, true, true);
    }
    b.SoftEdge(0, edge, true);
    b.SoftEdge(t, edge, false);
}

}  // namespace

void AppendShape(const Sprite& sprite, LocalRect rect, Color tint, float unitsPerPixel, bool upright,
                 ShapeMesh& out) {
    if (rect.Empty() || unitsPerPixel <= 0) return;
    Color fill = Multiply(sprite.fill, tint), outline = Multiply(sprite.outline, tint);
    float shorter = std::min(rect.Width(), rect.Height());
    switch (sprite.shape) {
        case Sprite::Shape::Rect:
            SolidShape(Contours::RoundedRect(rect, 0, unitsPerPixel), fill, outline, sprite.outlineWidth,
                       unitsPerPixel, upright, out);
            break;
        case Sprite::Shape::RoundedRect:
            SolidShape(Contours::RoundedRect(rect, sprite.cornerRadius * shorter, unitsPerPixel), fill, outline,
                       sprite.outlineWidth, unitsPerPixel, upright, out);
            break;
        case Sprite::Shape::Circle:
            SolidShape(Contours::Ellipse(rect.Centre(), {rect.Width() / 2, rect.Height() / 2}, unitsPerPixel), fill,
                       outline, sprite.outlineWidth, unitsPerPixel, upright, out);
            break;
        case Sprite::Shape::Ring: {
            auto contours = Contours::Ellipse(rect.Centre(), {rect.Width() / 2, rect.Height() / 2}, unitsPerPixel);
            float thickness = std::clamp(sprite.ringWidth, 0.f, 1.f) * shorter / 2;
            if (sprite.ringWidth >= 1)
                SolidShape(contours, fill, outline, sprite.outlineWidth, unitsPerPixel, upright, out);
            else
                RingShape(contours, thickness, fill, outline, sprite.outlineWidth, unitsPerPixel, upright, out);
            break;
        }
        case Sprite::Shape::Pixels:
            break;  // textures are drawn by the caller
    }
}

void AppendEllipse(Vector2 centre, Vector2 radii, Color color, float unitsPerPixel, TriangleList& out) {
    if (radii.x <= 0 || radii.y <= 0 || unitsPerPixel <= 0 || color.a <= 0) return;
    auto contours = Contours::Ellipse(centre, radii, unitsPerPixel);
    static thread_local std::vector<Vector2> rim, edge;
    float h = unitsPerPixel;
    contours.Outline(-h, rim);
    contours.Outline(h, edge);
    AppendBand(rim, {color.r, color.g, color.b, 0}, edge, color, out);
    AppendFan(centre, edge, color, out);
}

void ShapeMesh::RegionsToTriangles() {
    for (int i = 0; i < regionCount; ++i) {
        const OpaqueRegion& r = regions[static_cast<std::size_t>(i)];
        if (r.inner.empty()) {
            Vector2 c{};
            for (auto p : r.outer) c = c + p;
            if (!r.outer.empty()) AppendFan(c * (1.f / static_cast<float>(r.outer.size())), r.outer, r.color, opaque);
        } else {
            AppendBand(r.outer, r.color, r.inner, r.color, opaque);
        }
    }
    regionCount = 0;
}

}  // namespace Render
