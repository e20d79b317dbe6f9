// Images and texts of one node, as geometry in the node's local units.
#include <algorithm>
#include <cmath>

#include "render/FillClip.h"
#include "render/ShapeMesh.h"
#include "render/TreePainter.h"
#include "runtime/core/Node.h"
#include "runtime/ui/Graphic.h"

namespace Render {

using Runtime::Color;
using Runtime::Image;
using Runtime::Sprite;
using Runtime::Text;

namespace {

// An image without a sprite is a plain rectangle of its colour.
const Sprite& PlainRect() {
    static const Sprite plain{};
    return plain;
}

// The width / height a sprite keeps when its image preserves the aspect; 0 when it has none.
float NaturalAspect(const Sprite& s) {
    switch (s.shape) {
        case Sprite::Shape::Pixels: return s.width > 0 && s.height > 0 ? static_cast<float>(s.width) / s.height : 0;
        case Sprite::Shape::Circle:
        case Sprite::Shape::Ring: return 1;
        default: return 0;
    }
}

LocalRect FitAspect(LocalRect r, float aspect) {
    if (aspect <= 0 || r.Empty()) return r;
    float w = r.Width(), h = r.Height();
    if (w / h > aspect) w = h * aspect;
    else h = w / aspect;
    auto c = r.Centre();
    return {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
}

// Texts are rendered at whole pixel sizes; sizes that change continuously (a pulsing
// label) are grouped into coarser steps so that they reuse a few textures.
int RenderPixelSize(float exact) {
    int px;
    if (exact <= 32) px = static_cast<int>(std::lround(exact));
    else if (exact <= 96) px = static_cast<int>(std::lround(exact / 2)) * 2;
    else px = static_cast<int>(std::lround(exact / 8)) * 8;
    return std::min(px, kMaxTextPixelSize);
}

}  // namespace

void TreePainter::PaintImage(const Image& image, const Placement& at, float alpha) {
    Color tint = image.color;
    tint.a *= alpha;
    if (tint.a <= 0) return;
    const Sprite& sprite = image.sprite ? *image.sprite : PlainRect();
    LocalRect rect = image.preserveAspect ? FitAspect(at.rect, NaturalAspect(sprite)) : at.rect;
    if (rect.Empty() || !Visible(at, rect)) return;

    bool cut = image.type == Image::Type::Filled && image.fillAmount < 1;
    FillSpec fill{image.fillMethod, image.fillAmount, image.fillClockwise};
    if (sprite.shape == Sprite::Shape::Pixels) {
        SDL_Texture* texture = sprites_.Get(sprite, frame_);
        if (!texture) return;
        if (!cut) {
            batch_.AddTexture(texture, rect, Multiply(sprite.fill, tint), at.toScreen);
            return;
        }
        triangles_.clear();
        AppendQuad(rect, Multiply(sprite.fill, tint), triangles_);
        ClipToFill(fill, rect, triangles_);
        batch_.Add(triangles_, at.toScreen, texture, &rect);
        return;
    }
    mesh_.Clear();
    const auto& m = at.toScreen;
    bool upright = (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f) ||  // unturned
                   (std::fabs(m.a) < 1e-6f && std::fabs(m.d) < 1e-6f);   // a quarter turn
    AppendShape(sprite, rect, tint, 1 / at.pixelsPerUnit, upright, mesh_);
    if (cut) {
        mesh_.RegionsToTriangles();
        ClipToFill(fill, rect, mesh_.opaque);
        ClipToFill(fill, rect, mesh_.blended);
    }
    // The opaque parts first: the soft edges blend over them and what is below.
    for (int i = 0; i < mesh_.regionCount; ++i) {
        const OpaqueRegion& r = mesh_.regions[static_cast<std::size_t>(i)];
        batch_.AddRegion(r.outer, r.inner, r.color, at.toScreen);
    }
    batch_.Add(mesh_.opaque, at.toScreen, nullptr, nullptr, true);
    batch_.Add(mesh_.blended, at.toScreen);
}

void TreePainter::PaintText(const Text& text, const Placement& at, float alpha) {
    Color color = text.color;
    color.a *= alpha;
    if (color.a <= 0 || text.text.empty() || text.fontSize <= 0) return;
    int pixelSize = RenderPixelSize(static_cast<float>(text.fontSize) * at.pixelsPerUnit);
    if (pixelSize < 1) return;
    float texelsPerUnit = static_cast<float>(pixelSize) / static_cast<float>(text.fontSize);

    int column = static_cast<int>(text.alignment) % 3;  // left, centre, right
    int row = static_cast<int>(text.alignment) / 3;     // upper, middle, lower
    TextRequest request;
    request.text = text.text;
    request.pixelSize = pixelSize;
    request.bold = text.bold;
    request.wrapPixels = text.wrap && at.rect.Width() > 0
                             ? std::max(1, static_cast<int>(std::floor(at.rect.Width() * texelsPerUnit)))
                             : 0;
    request.lineAlign = column == 0 ? LineAlign::Left : column == 1 ? LineAlign::Center : LineAlign::Right;
    request.color = {ChannelByte(color.r), ChannelByte(color.g), ChannelByte(color.b), 255};
    const TextTextures::Texture* t = texts_.Get(request, frame_);
    if (!t) return;

    // The block of lines is aligned inside the rectangle; it may overflow it.
    const LocalRect& r = at.rect;
    float w = static_cast<float>(t->width) / texelsPerUnit, h = static_cast<float>(t->height) / texelsPerUnit;
    float x = column == 0 ? r.x0 : column == 1 ? (r.x0 + r.x1 - w) / 2 : r.x1 - w;
    float top = row == 0 ? r.y1 : row == 1 ? (r.y0 + r.y1 + h) / 2 : r.y0 + h;
    LocalRect quad{x, top - h, x + w, top};
    if (!Visible(at, quad)) return;
    if (faults_) return CheckText(text, at, quad);
    batch_.AddTexture(t->texture, quad, {1, 1, 1, color.a}, at.toScreen);  // the colour is in the texture
}

// Lines are measured as drawn. A line box is taller than its letters (it holds the font's
// line gap), so a text may reach a little above and below its box before it shows outside.
void TreePainter::CheckText(const Text& text, const Placement& at, LocalRect quad) {
    const float slackX = 1.5f / at.pixelsPerUnit, slackY = 0.2f * static_cast<float>(text.fontSize);
    const LocalRect& box = at.rect;
    auto say = [&](const std::string& what) {
        faults_->push_back(text.node().Path() + " \"" + text.text.substr(0, 40) + "\": " + what);
    };
    if (quad.x0 < box.x0 - slackX || quad.x1 > box.x1 + slackX)
        say("its lines are " + std::to_string(int(std::lround(quad.Width()))) + " wide in a box of " +
            std::to_string(int(std::lround(box.Width()))));
    else if (quad.y0 < box.y0 - slackY || quad.y1 > box.y1 + slackY)
        say("its lines are " + std::to_string(int(std::lround(quad.Height()))) + " high in a box of " +
            std::to_string(int(std::lround(box.Height()))));
    // Against what it lies on and the canvas: the letters, not the line gap.
    const float gap = 0.15f * static_cast<float>(text.fontSize);
    SDL_Rect drawn = ScreenBounds(at, {quad.x0 + slackX, quad.y0 + gap, quad.x1 - slackX, quad.y1 - gap});
    auto inside = [](const SDL_Rect& in, const SDL_Rect& out) {
        return in.x >= out.x - 1 && in.y >= out.y - 1 && in.x + in.w <= out.x + out.w + 1 && in.y + in.h <= out.y + out.h + 1;
    };
    const Runtime::Node* own = &text.node();
    for (auto it = surfaces_.rbegin(); it != surfaces_.rend(); ++it) {
        if (it->node == own) continue;  // a label's own face is its box
        if (!inside(drawn, it->rect)) say("it runs outside " + it->node->Path());
        break;
    }
    if (!inside(drawn, bounds_)) say("it runs off the screen");
}

}  // namespace Render
