/*
 * Walks a node tree depth first and hands its particles to the shared batch as triangles, and its
 * images and texts to their own paint steps. Paint and CheckLayout both set the canvas-to-screen
 * transform, the clip and the frame, then enter the same PaintNode recursion; faults_ decides
 * whether the walk draws or only checks. Each node gets a Placement from its transform and size,
 * which the paint steps use. Opacity is passed down as an argument, while the clip is a member
 * that a scroll list narrows for its children and then restores.
 */
#include "render/TreePainter.h"

#include <algorithm>
#include <cmath>

#include "render/ShapeMesh.h"
#include "runtime/core/Node.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ScrollRect.h"

namespace Render {

using Runtime::Affine;
using Runtime::Node;
using Runtime::Vector2;

namespace {

// Strict comparisons: rectangles that only touch do not overlap. With a covering x 0 to 10 and b
// starting at 10, 10 < 10 fails.
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Rectangles that lie apart give a width or height of 0, never a negative one, so callers can test
// for empty with <= 0.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

// Opacity of groups above root is fetched once here, since PaintNode only multiplies in the groups
// it passes on its way down. Flush comes last so that geometry still held in the batch is drawn.
void TreePainter::Paint(const Node& root, const CanvasMapping& m, SDL_Rect bounds, std::uint64_t frame) {
    // Canvas y grows upwards, the target's rows downwards.
    screenFromCanvas_ = Affine{m.scale, 0, 0, -m.scale, m.offset.x, m.offset.y + m.scale * kCanvasHeight};
    bounds_ = clip_ = bounds;
    frame_ = frame;
    batch_.SetBounds(bounds);
    batch_.SetClip(nullptr);
    if (!root.ActiveInHierarchy()) return;
    float above = root.Parent() ? Runtime::GroupAlpha(*root.Parent()) : 1.f;
    PaintNode(root, above);
    batch_.Flush();
}

// With faults_ set, PaintNode skips images and particles but records image rectangles in
// surfaces_.
void TreePainter::CheckLayout(const Node& root, const CanvasMapping& m, SDL_Rect bounds, std::uint64_t frame,
                              std::vector<std::string>& faults) {
    screenFromCanvas_ = Affine{m.scale, 0, 0, -m.scale, m.offset.x, m.offset.y + m.scale * kCanvasHeight};
    bounds_ = clip_ = bounds;
    frame_ = frame;
    faults_ = &faults;
    surfaces_.clear();
    if (root.ActiveInHierarchy()) PaintNode(root, root.Parent() ? Runtime::GroupAlpha(*root.Parent()) : 1.f);
    // Back to null, or the next Paint would check instead of draw and write into a list owned by
    // this caller.
    faults_ = nullptr;
    surfaces_.clear();
}

// All four corners are needed because a rotated node may have any of them outermost. Rounding goes
// outwards: 10.2 to 19.5 becomes x 10, width 10, so no partly covered pixel is lost.
SDL_Rect TreePainter::ScreenBounds(const Placement& at, LocalRect r) const {
    Vector2 corners[4] = {at.toScreen.Apply({r.x0, r.y0}), at.toScreen.Apply({r.x1, r.y0}),
                          at.toScreen.Apply({r.x1, r.y1}), at.toScreen.Apply({r.x0, r.y1})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (auto& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    int ix0 = static_cast<int>(std::floor(x0)), iy0 = static_cast<int>(std::floor(y0));
    return {ix0, iy0, static_cast<int>(std::ceil(x1)) - ix0, static_cast<int>(std::ceil(y1)) - iy0};
}

bool TreePainter::Visible(const Placement& at, LocalRect r) const {
    SDL_Rect s = ScreenBounds(at, r);
    // Soft edges reach a pixel beyond the rectangle.
    s = {s.x - 1, s.y - 1, s.w + 2, s.h + 2};
    return Overlap(s, clip_);
}

// clip_ must be assigned first, since the batch is given its address. A clip equal to the whole
// target is passed as null, meaning no clip.
void TreePainter::SetClip(SDL_Rect clip) {
    clip_ = clip;
    batch_.SetClip(SameRect(clip, bounds_) ? nullptr : &clip_);
}

void TreePainter::PaintNode(const Node& node, float parentAlpha) {
    if (!node.ActiveInHierarchy()) return;
    float alpha = parentAlpha;
    const Runtime::ScrollRect* scroll = nullptr;
    // Group opacity and the scroll list are gathered before anything is drawn, so a group also
    // fades the images and texts of its own node, whatever the order of its behaviours.
    for (auto& b : node.Behaviours()) {
        if (auto* g = dynamic_cast<const Runtime::CanvasGroup*>(b.get()); g && g->Enabled()) alpha *= g->alpha;
        if (auto* s = dynamic_cast<const Runtime::ScrollRect*>(b.get()); s && s->IsActiveAndEnabled()) scroll = s;
    }
    if (alpha <= 0) return;  // nothing below can show

    Placement at;
    at.toScreen = screenFromCanvas_ * node.LocalToCanvas();
    const Affine& m = at.toScreen;
    float det = m.a * m.d - m.b * m.c;
    // Written as a negated comparison so that an undefined determinant is rejected too. It also
    // keeps pixelsPerUnit above zero, which PaintParticles divides by.
    if (!(std::fabs(det) > 1e-12f)) return;  // scaled to nothing, and so is everything below
    Vector2 size = node.Size();
    // A broken placement (an infinite or undefined number from a bad tween) draws nothing.
    if (!std::isfinite(det) || !std::isfinite(m.tx) || !std::isfinite(m.ty) || !std::isfinite(size.x) ||
        !std::isfinite(size.y))
        return;
    // The determinant is the area scale, so its root is an average length scale: stretching by 4
    // and 1 gives 2 pixels per unit.
    at.pixelsPerUnit = std::sqrt(std::fabs(det));
    // Local origin is the pivot: size 100 by 40 with pivot (0.5, 1) gives x from -50 to 50 and y
    // from -40 to 0.
    at.rect = {-node.rect.pivot.x * size.x, -node.rect.pivot.y * size.y, (1 - node.rect.pivot.x) * size.x,
               (1 - node.rect.pivot.y) * size.y};

    bool surface = false;  // this node draws an image its children's texts lie on
    for (auto& b : node.Behaviours()) {
        if (!b->IsActiveAndEnabled()) continue;
        if (auto* image = dynamic_cast<const Runtime::Image*>(b.get())) {
            if (faults_) surface = surface || image->color.a * alpha > 0;
            else PaintImage(*image, at, alpha);
        } else if (auto* text = dynamic_cast<const Runtime::Text*>(b.get())) {
            PaintText(*text, at, alpha);
        } else if (auto* fx = dynamic_cast<const Runtime::ParticleEffect*>(b.get()); fx && !faults_) {
            PaintParticles(*fx, at, alpha);
        }
    }
    // Pushed only after the node's own behaviours have run, so a text is never matched with an
    // image on its own node. The guard below pops it on every way out, including the early
    // returns.
    if (surface) surfaces_.push_back({ScreenBounds(at, at.rect), &node});
    struct PopSurface {
        std::vector<Surface>& list;
        bool pushed;
        ~PopSurface() {
            if (pushed) list.pop_back();
        }
    } pop{surfaces_, surface};

    if (node.ChildCount() == 0) return;
    SDL_Rect outer = clip_;
    if (scroll) {  // children show only inside the list's box on screen (lists stand upright)
        // Intersecting with the current clip keeps nested lists inside the outer ones. When
        // nothing is left the children are skipped, and the clip needs no restoring as it has not
        // changed.
        SDL_Rect inner = Intersect(outer, ScreenBounds(at, at.rect));
        if (inner.w <= 0 || inner.h <= 0) return;
        SetClip(inner);
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) PaintNode(*node.Child(i), alpha);
    if (scroll) SetClip(outer);
}

void TreePainter::PaintParticles(const Runtime::ParticleEffect& effect, const Placement& at, float alpha) {
    if (!effect.IsPlaying()) return;
    particles_.clear();
    effect.Sample(particles_);
    triangles_.clear();
    // Passing the pixel size in local units keeps soft edges equally wide on screen at any scale:
    // at 2 pixels per unit it is 0.5.
    float unitsPerPixel = 1 / at.pixelsPerUnit;
    for (auto& p : particles_) {
        Runtime::Color c = effect.color;
        c.a *= p.alpha * alpha;
        if (c.a <= 0) continue;
        AppendEllipse(p.position, {p.size / 2, p.size / 2}, c, unitsPerPixel, triangles_);
    }
    batch_.Add(triangles_, at.toScreen);
}

}  // namespace Render
