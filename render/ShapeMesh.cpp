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

Color Clear(Color c) { return {c.r, c.g, c.b, 0}; }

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

// Builds a shape as bands between outlines at given insets, and optionally a fan that fills
// the innermost one.
class ShapeBuilder {
public:
    ShapeBuilder(const Contours& contours, TriangleList& out) : contours_(contours), out_(out) {}

    void Band(float insetA, Color colorA, float insetB, Color colorB) {
        auto& a = Scratch(0);
        auto& b = Scratch(1);
        contours_.Outline(insetA, a);
        contours_.Outline(insetB, b);
        std::size_t n = a.size();
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t j = (i + 1) % n;
            out_.insert(out_.end(), {{a[i], colorA}, {a[j], colorA}, {b[j], colorB},
                                     {a[i], colorA}, {b[j], colorB}, {b[i], colorB}});
        }
    }

    void Fan(float inset, Color color) {
        auto& a = Scratch(0);
        contours_.Outline(inset, a);
        Vector2 c = contours_.Centre();
        std::size_t n = a.size();
        for (std::size_t i = 0; i < n; ++i)
            out_.insert(out_.end(), {{c, color}, {a[i], color}, {a[(i + 1) % n], color}});
    }

private:
    static std::vector<Vector2>& Scratch(int i) {
        static thread_local std::array<std::vector<Vector2>, 2> s;
        return s[static_cast<std::size_t>(i)];
    }
    const Contours& contours_;
    TriangleList& out_;
};

// A filled convex shape with an optional inner outline of the given width.
void SolidShape(const Contours& contours, Color fill, Color outline, float outlineWidth, float feather,
                TriangleList& out) {
    bool hasOutline = outline.a > 0 && outlineWidth > 0;
    if (!hasOutline && fill.a <= 0) return;
    ShapeBuilder b(contours, out);
    float h = feather / 2;
    Color edge = hasOutline ? outline : fill;
    b.Band(-h, Clear(edge), h, edge);
    float inner = h;
    if (hasOutline && outlineWidth > h) {
        b.Band(h, outline, outlineWidth, outline);
        inner = outlineWidth;
    }
    if (fill.a > 0) b.Fan(inner, fill);
}

// A ring of the given thickness, measured inwards from the outer edge.
void RingShape(const Contours& contours, float thickness, Color fill, Color outline, float outlineWidth,
               float feather, TriangleList& out) {
    bool hasOutline = outline.a > 0 && outlineWidth > 0;
    if (!hasOutline && fill.a <= 0) return;
    ShapeBuilder b(contours, out);
    float h = feather / 2, t = thickness;
    Color edge = hasOutline ? outline : fill;
    if (t <= 2 * h) {  // thinner than the soft edges: one faded line
        b.Band(-h, Clear(edge), t / 2, edge);
        b.Band(t / 2, edge, t + h, Clear(edge));
        return;
    }
    b.Band(-h, Clear(edge), h, edge);
    if (hasOutline) {
        float o = std::min(outlineWidth, t / 2);
        if (o > h) b.Band(h, outline, o, outline);
        if (fill.a > 0 && t - o > o) b.Band(o, fill, t - o, fill);
        if (o > h) b.Band(t - o, outline, t - h, outline);
    } else {
        b.Band(h, fill, t - h, fill);
    }
    b.Band(t - h, edge, t + h, Clear(edge));
}

}  // namespace

void AppendShape(const Sprite& sprite, LocalRect rect, Color tint, float unitsPerPixel, TriangleList& out) {
    if (rect.Empty() || unitsPerPixel <= 0) return;
    Color fill = Multiply(sprite.fill, tint), outline = Multiply(sprite.outline, tint);
    float shorter = std::min(rect.Width(), rect.Height());
    switch (sprite.shape) {
        case Sprite::Shape::Rect:
            SolidShape(Contours::RoundedRect(rect, 0, unitsPerPixel), fill, outline, sprite.outlineWidth,
                       unitsPerPixel, out);
            break;
        case Sprite::Shape::RoundedRect:
            SolidShape(Contours::RoundedRect(rect, sprite.cornerRadius * shorter, unitsPerPixel), fill, outline,
                       sprite.outlineWidth, unitsPerPixel, out);
            break;
        case Sprite::Shape::Circle:
            SolidShape(Contours::Ellipse(rect.Centre(), {rect.Width() / 2, rect.Height() / 2}, unitsPerPixel), fill,
                       outline, sprite.outlineWidth, unitsPerPixel, out);
            break;
        case Sprite::Shape::Ring: {
            auto contours = Contours::Ellipse(rect.Centre(), {rect.Width() / 2, rect.Height() / 2}, unitsPerPixel);
            float thickness = std::clamp(sprite.ringWidth, 0.f, 1.f) * shorter / 2;
            if (sprite.ringWidth >= 1) SolidShape(contours, fill, outline, sprite.outlineWidth, unitsPerPixel, out);
            else RingShape(contours, thickness, fill, outline, sprite.outlineWidth, unitsPerPixel, out);
            break;
        }
        case Sprite::Shape::Pixels:
            break;  // textures are drawn by the caller
    }
}

void AppendEllipse(Vector2 centre, Vector2 radii, Color color, float unitsPerPixel, TriangleList& out) {
    if (radii.x <= 0 || radii.y <= 0 || unitsPerPixel <= 0) return;
    SolidShape(Contours::Ellipse(centre, radii, unitsPerPixel), color, Color::Clear(), 0, unitsPerPixel, out);
}

}  // namespace Render
