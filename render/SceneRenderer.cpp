/*
 * Draws a world's two node trees into one canvas and shows it, saves it or checks its layout. The
 * canvas is a software surface when headless, or else a target texture that is copied into the
 * letterboxed window. Both factories go through Start, which builds the batch, the two texture
 * caches and the painter that works on all three. Draw advances the frame number, which the
 * painter passes on to the caches and which later decides what they evict. In a window the canvas
 * size, the mapping scale and the drawn flag change together whenever the texture is remade.
 */
#include "render/SceneRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "render/GeometryBatch.h"
#include "render/Mesh.h"
#include "render/SpriteTextures.h"
#include "render/TextTextures.h"
#include "render/TreePainter.h"
#include "render/Window.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Selectable.h"
#include "runtime/platform/Log.h"

namespace Render {

namespace {
// Cached textures not drawn for this many frames are released (a sweep every kSweepFrames).
constexpr std::uint64_t kTextMaxAge = 120;
constexpr std::uint64_t kSpriteMaxAge = 600;
constexpr std::uint64_t kSweepFrames = 60;

// Rounds to the nearest pixel: 1080 units at scale 0.333 are 359.64, so 360. A tiny scale gives 0,
// which the callers refuse or raise to 1.
int Scaled(float units, float scale) { return static_cast<int>(std::lround(units * scale)); }
}  // namespace

SceneRenderer::SceneRenderer() = default;

// The order matters: the painter refers to the batch and caches, textures must go before the
// renderer that made them, and the software renderer before the surface it draws into. Null
// members are skipped, so an object abandoned halfway through a factory is released here too.
SceneRenderer::~SceneRenderer() {
    painter_.reset();
    texts_.reset();
    sprites_.reset();
    batch_.reset();
    if (windowCanvas_) SDL_DestroyTexture(windowCanvas_);
    if (window_) window_.reset();  // destroys its renderer
    else if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// Width and height may be 0 for a window, whose canvas does not exist yet; PrepareWindowTarget
// then sets the size and the scale before anything is drawn.
bool SceneRenderer::Start(SDL_Renderer* renderer, int width, int height) {
    renderer_ = renderer;
    width_ = width;
    height_ = height;
    mapping_.scale = static_cast<float>(width) / kCanvasWidth;
    mapping_.offset = {0, 0};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    batch_ = std::make_unique<GeometryBatch>(renderer_);
    SDL_RendererInfo info{};
    // If the query fails, the batch keeps its own default.
    if (SDL_GetRendererInfo(renderer_, &info) == 0) batch_->PreferCopies((info.flags & SDL_RENDERER_SOFTWARE) != 0);
    texts_ = std::make_unique<TextTextures>(renderer_);
    sprites_ = std::make_unique<SpriteTextures>(renderer_);
    painter_ = std::make_unique<TreePainter>(*batch_, *texts_, *sprites_);
    return true;
}

std::unique_ptr<SceneRenderer> SceneRenderer::CreateHeadless(float scale) {
    int w = Scaled(kCanvasWidth, scale), h = Scaled(kCanvasHeight, scale);
    // Besides zero, negative and NaN scales this refuses tiny ones: at 0.0004 the width is 0.43
    // and rounds to 0.
    if (!(scale > 0) || w < 1 || h < 1) {
        Runtime::Log::Error("Headless canvas scale must be positive");
        return nullptr;
    }
    std::unique_ptr<SceneRenderer> r(new SceneRenderer());
    // Opaque like a screen: blending leaves no stray transparency in the snapshots.
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!r->surface_) {
        Runtime::Log::Error(std::string("Headless canvas could not be made: ") + SDL_GetError());
        return nullptr;
    }
    // The renderer draws straight into the surface's pixels, so the surface has to outlive it.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(r->surface_);
    if (!renderer) {
        Runtime::Log::Error(std::string("Software renderer could not be made: ") + SDL_GetError());
        return nullptr;
    }
    r->Start(renderer, w, h);
    // Only possible after Start, which creates the batch.
    r->batch_->SetDirectSurface(r->surface_);
    return r;
}

std::unique_ptr<SceneRenderer> SceneRenderer::CreateWindowed(float windowScale, const std::string& title) {
    // Written as a negation so that NaN is refused as well.
    if (!(windowScale > 0)) {
        Runtime::Log::Error("Window scale must be positive");
        return nullptr;
    }
    std::unique_ptr<SceneRenderer> r(new SceneRenderer());
    r->window_ = Window::Open(std::max(1, Scaled(kCanvasWidth, windowScale)),
                              std::max(1, Scaled(kCanvasHeight, windowScale)), title);
    if (!r->window_) return nullptr;
    r->Start(r->window_->Renderer(), 0, 0);
    if (!r->PrepareWindowTarget()) return nullptr;
    return r;
}

// The canvas texture matches the letterboxed area of the window pixel for pixel, so
// texts are rendered at the size they are seen; it is remade when the window resizes.
bool SceneRenderer::PrepareWindowTarget() {
    CanvasMapping fit = window_->Mapping().canvas;
    int w = std::max(1, Scaled(kCanvasWidth, fit.scale)), h = std::max(1, Scaled(kCanvasHeight, fit.scale));
    // Runs before every windowed frame, so an unchanged size has to return early. After a failed
    // creation the pointer is null and the next call tries again.
    if (windowCanvas_ && w == width_ && h == height_) return true;
    if (windowCanvas_) SDL_DestroyTexture(windowCanvas_);
    windowCanvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!windowCanvas_) {
        Runtime::Log::Error(std::string("Window canvas could not be made: ") + SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(windowCanvas_, SDL_BLENDMODE_NONE);  // it replaces the window's content
    width_ = w;
    height_ = h;
    // Taken from the rounded width, not from the window's fit, so that the 1080 units end exactly
    // at the texture's edge: a fit of 0.7007 gives 757 pixels and a scale of about 0.70093.
    mapping_.scale = static_cast<float>(w) / kCanvasWidth;
    // The new texture holds no frame yet, so SavePng refuses until the next Draw.
    drawn_ = false;
    return true;
}

namespace {

struct Box {
    float x0, y0, x1, y1;
};

// The canvas rectangle a node covers.
Box CanvasBox(const Runtime::Node& n) {
    const Runtime::Vector2 size = n.Size();
    // Local coordinates have their origin at the pivot: a width of 200 with pivot 0.5 runs from
    // -100 to 100.
    const float x0 = -n.rect.pivot.x * size.x, y0 = -n.rect.pivot.y * size.y;
    const Runtime::Vector2 corners[4] = {{x0, y0}, {x0 + size.x, y0}, {x0, y0 + size.y}, {x0 + size.x, y0 + size.y}};
    // Starts inside out so that the first corner replaces every side. All four corners are needed
    // because a turned node's extremes can be at any of them; the result is the upright box around
    // it.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& c : corners) {
        const Runtime::Vector2 p = n.LocalToCanvas().Apply(c);
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    }
    return b;
}

// The buttons a finger reaches (shown, drawn, and the top-most at their centre).
void ReachableButtons(const Runtime::Node& n, std::vector<const Runtime::Node*>& out) {
    // Returning here leaves out the whole subtree, not just this node.
    if (!n.ActiveInHierarchy() || Runtime::GroupAlpha(n) <= 0) return;
    if (auto* s = n.GetComponent<Runtime::Selectable>(); s && s->IsActiveAndEnabled() && s->IsInteractable()) {
        const Box b = CanvasBox(n);
        // A button covered at its centre is not counted, even if its rim could still be tapped.
        if (b.x1 - b.x0 > 1 && b.y1 - b.y0 > 1 &&
            Runtime::Input::TapTarget({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}) == s)
            out.push_back(&n);
    }
    for (std::size_t i = 0; i < n.ChildCount(); ++i) ReachableButtons(*n.Child(i), out);
}

}  // namespace

std::vector<std::string> SceneRenderer::LayoutFaults(Runtime::World& world) {
    std::vector<std::string> faults;
    SDL_Rect bounds{0, 0, width_, height_};
    painter_->CheckLayout(world.SceneRoot(), mapping_, bounds, frame_, faults);
    painter_->CheckLayout(world.PersistentRoot(), mapping_, bounds, frame_, faults);
    // Buttons a finger can reach keep a little room between them: one touching another is a
    // tap meant for one landing on the other.
    constexpr float kRoom = 8;
    std::vector<const Runtime::Node*> buttons;
    ReachableButtons(world.SceneRoot(), buttons);
    ReachableButtons(world.PersistentRoot(), buttons);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const Runtime::Node *a = buttons[i], *b = buttons[j];
            // A button nested in another lies on it by design and is no fault.
            if (a->IsDescendantOf(b) || b->IsDescendantOf(a)) continue;
            const Box p = CanvasBox(*a), q = CanvasBox(*b);
            // A gap along one axis is enough. If one box ends at x = 100, a neighbour starting at
            // 108 is apart, while one starting at 107 is reported unless they are clear
            // vertically.
            const bool apart = p.x1 + kRoom <= q.x0 || q.x1 + kRoom <= p.x0 || p.y1 + kRoom <= q.y0 || q.y1 + kRoom <= p.y0;
            if (!apart) faults.push_back(a->Path() + " touches " + b->Path());
        }
    return faults;
}

void SceneRenderer::Draw(Runtime::World& world) {
    // If the canvas cannot be prepared or targeted the frame is skipped, and the frame number
    // stays as it was.
    if (window_ && (!PrepareWindowTarget() || SDL_SetRenderTarget(renderer_, windowCanvas_) != 0)) return;
    ++frame_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, ChannelByte(clearColor.r), ChannelByte(clearColor.g), ChannelByte(clearColor.b),
                           ChannelByte(clearColor.a));
    SDL_RenderClear(renderer_);

    batch_->ResetCounters();
    SDL_Rect bounds{0, 0, width_, height_};
    painter_->Paint(world.SceneRoot(), mapping_, bounds, frame_);
    painter_->Paint(world.PersistentRoot(), mapping_, bounds, frame_);
    batch_->SetClip(nullptr);

    if (window_) {
        // From here on drawing goes to the window itself; the black clear makes the letterbox
        // bars.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        CanvasMapping fit = window_->Mapping().canvas;
        // Uses the texture's own size, so the copy is pixel for pixel and only the offset is
        // rounded.
        SDL_Rect dst{static_cast<int>(std::lround(fit.offset.x)), static_cast<int>(std::lround(fit.offset.y)), width_,
                     height_};
        SDL_RenderCopy(renderer_, windowCanvas_, nullptr, &dst);
        SDL_RenderPresent(renderer_);
    } else {
        // SDL may queue draw commands; without the flush, SavePng could read a surface that lacks
        // some of them.
        SDL_RenderFlush(renderer_);
    }
    drawn_ = true;
    EvictUnused();
}

void SceneRenderer::EvictUnused() {
    // Runs on frames 60, 120, 180 and so on, so a texture can outlast its age limit until the next
    // sweep.
    if (frame_ % kSweepFrames != 0) return;
    texts_->EvictUnused(frame_, kTextMaxAge);
    sprites_->EvictUnused(frame_, kSpriteMaxAge);
}

bool SceneRenderer::SavePng(const std::string& path) {
    if (!drawn_) {
        Runtime::Log::Error("No frame drawn yet to save as " + path);
        return false;
    }
    bool ok = false;
    if (!window_) {
        ok = IMG_SavePNG(surface_, path.c_str()) == 0;
    } else {
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGB888);
        // Pixels are read from the current target, so the canvas is selected first. Any failing
        // step leaves ok false, and the window becomes the target again either way.
        if (shot && SDL_SetRenderTarget(renderer_, windowCanvas_) == 0 &&
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, shot->pixels, shot->pitch) == 0)
            ok = IMG_SavePNG(shot, path.c_str()) == 0;
        SDL_SetRenderTarget(renderer_, nullptr);
        if (shot) SDL_FreeSurface(shot);
    }
    if (!ok) Runtime::Log::Error("Snapshot " + path + " could not be written: " + SDL_GetError());
    return ok;
}

bool SceneRenderer::PumpEvents() { return window_ ? window_->PumpEvents() : true; }

Runtime::Vector2 SceneRenderer::ScreenToCanvas(Runtime::Vector2 p) const {
    // Headless there are no bars and no window points, so the plain canvas mapping is enough.
    return window_ ? window_->Mapping().WindowToCanvas(p) : mapping_.ScreenToCanvas(p);
}

Runtime::Vector2 SceneRenderer::CanvasToScreen(Runtime::Vector2 c) const {
    if (!window_) return mapping_.CanvasToScreen(c);
    EventMapping m = window_->Mapping();
    Runtime::Vector2 out = m.canvas.CanvasToScreen(c);
    // The mapping yields window pixels, while callers use points: at 2 pixels per point, pixel 600
    // is point 300.
    return {out.x / m.pixelsPerPoint.x, out.y / m.pixelsPerPoint.y};
}

// Needs the batch and caches from Start, which both factories run before handing out an object.
SceneRenderer::Stats SceneRenderer::GetStats() const {
    Stats s;
    s.frames = frame_;
    s.drawCalls = batch_->DrawCalls();
    s.triangles = batch_->Triangles();
    s.textRenders = texts_->Renders();
    s.spriteUploads = sprites_->Uploads();
    s.cachedTexts = texts_->Count();
    s.cachedSprites = sprites_->Count();
    return s;
}

}  // namespace Render
