/*
 * Gathers triangles, opaque pixel rows and texture copies and passes them to SDL in the order they
 * were added. Triangles wait in vertices_ and rows in rows_; Begin flushes what is waiting when
 * the next piece differs in kind, texture or row colour, so at most one of the two lists is filled
 * at a time. Changing the clip or copying a whole texture flushes too. The last pieces of a frame
 * reach SDL only through a final Flush or SetClip.
 */
#include "render/GeometryBatch.h"

#include <algorithm>
#include <cmath>

#include "render/RegionRows.h"

namespace Render {

namespace {
SDL_Color ToSdl(Runtime::Color c) { return {ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a)}; }
bool Same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

// Flush must come before the fields change, because it draws the waiting pieces with the old kind,
// texture and row colour. Colour matters only for rows: triangles carry theirs in each vertex, so
// differently coloured ones share a call.
void GeometryBatch::Begin(Kind kind, SDL_Texture* texture, SDL_Color color) {
    bool same = kind == kind_ && texture == texture_ && (kind != Kind::Rows || Same(color, rowColor_));
    if (same) return;
    Flush();
    kind_ = kind;
    texture_ = texture;
    rowColor_ = color;
}

void GeometryBatch::Add(const TriangleList& triangles, const Runtime::Affine& m, SDL_Texture* texture,
                        const LocalRect* uvRect, bool opaque) {
    if (triangles.empty()) return;
    // SDL's software renderer turns two textured triangles that make an upright rectangle
    // into a copy, which cannot show a quarter turn: such triangles are split at their
    // centres so that none pair up.
    bool quarterTurn = std::fabs(m.a) < 1e-6f && std::fabs(m.d) < 1e-6f;
    // The test against split_ ends the recursion: the call below passes split_ itself, which must
    // not be split or cleared again.
    if (texture && preferCopies_ && quarterTurn && &triangles != &split_) {
        split_.clear();
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const MeshVertex &p = triangles[t], &q = triangles[t + 1], &r = triangles[t + 2];
            // The centre takes the first corner's colour, which is exact when all three corners
            // share one tint, as the corners from AppendQuad do.
            MeshVertex c{(p.position + q.position + r.position) * (1.f / 3), p.color};
            split_.insert(split_.end(), {p, q, c, q, r, c, r, p, c});
        }
        Add(split_, m, texture, uvRect, opaque);
        return;
    }
    Begin(opaque && !texture ? Kind::Opaque : Kind::Blended, texture, {});
    float u0 = 0, v1 = 0, du = 1, dv = 1;
    if (texture && uvRect) {
        // Local y grows upwards but texture rows run down, so v is measured from y1. In a
        // rectangle from (0, 0) to (100, 50), the point (25, 50) gets u = 0.25 and v = 0. An empty
        // side gives a factor of 0 instead of a division by zero.
        u0 = uvRect->x0;
        v1 = uvRect->y1;
        du = uvRect->Width() > 0 ? 1 / uvRect->Width() : 0;
        dv = uvRect->Height() > 0 ? 1 / uvRect->Height() : 0;
    }
    for (const MeshVertex& v : triangles) {
        SDL_Vertex out;
        Runtime::Vector2 p = m.Apply(v.position);
        out.position = {p.x, p.y};
        out.color = ToSdl(v.color);
        out.tex_coord = texture ? SDL_FPoint{(v.position.x - u0) * du, (v1 - v.position.y) * dv} : SDL_FPoint{0, 0};
        vertices_.push_back(out);
    }
}

void GeometryBatch::AddRegion(const std::vector<Runtime::Vector2>& outer, const std::vector<Runtime::Vector2>& inner,
                              Runtime::Color color, const Runtime::Affine& m) {
    if (outer.size() < 3) return;
    auto toScreen = [&m](const std::vector<Runtime::Vector2>& local, std::vector<Runtime::Vector2>& out) {
        out.clear();
        for (auto p : local) out.push_back(m.Apply(p));
    };
    toScreen(outer, outer_);
    toScreen(inner, inner_);
    Begin(Kind::Rows, nullptr, ToSdl(color));
    // Rows are cut to the clip that holds now; SetClip flushes before changing it, so waiting rows
    // never meet another clip.
    RegionRows(outer_, inner_, clipped_ ? clip_ : bounds_, rows_);
}

void GeometryBatch::AddTexture(SDL_Texture* texture, LocalRect quad, Runtime::Color tint, const Runtime::Affine& m) {
    bool upright = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
    if (!preferCopies_ || !upright) {
        quad_.clear();
        AppendQuad(quad, tint, quad_);
        Add(quad_, m, texture, &quad);
        return;
    }
    // The copy below goes to SDL at once, so everything collected earlier has to go first to stay
    // beneath it.
    Flush();
    Runtime::Vector2 p = m.Apply({quad.x0, quad.y1}), q = m.Apply({quad.x1, quad.y0});  // top-left, bottom-right
    // Corners that change sides mean mirroring. With p = (100, 20) and q = (40, 60) the copy is
    // flipped horizontally into a 60 by 40 rectangle at (40, 20).
    int flip = (p.x > q.x ? SDL_FLIP_HORIZONTAL : 0) | (p.y > q.y ? SDL_FLIP_VERTICAL : 0);
    SDL_FRect dst{std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y)};
    SDL_Color c = ToSdl(tint);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    ++drawCalls_;
}

void GeometryBatch::SetClip(const SDL_Rect* clip) {
    Flush();
    SDL_RenderSetClipRect(renderer_, clip);
    clipped_ = clip != nullptr;
    if (clip) clip_ = *clip;
}

void GeometryBatch::FillRowsDirectly() {
    SDL_RenderFlush(renderer_);  // what was queued before the rows lies below them
    SDL_Rect bounds{0, 0, surface_->w, surface_->h};
    // Direct writes bypass SDL's own clipping, so the rows are limited to the surface and the clip
    // here.
    if (clipped_) SDL_IntersectRect(&bounds, &clip_, &bounds);
    const Uint32 pixel = SDL_MapRGBA(surface_->format, rowColor_.r, rowColor_.g, rowColor_.b, rowColor_.a);
    for (const SDL_Rect& row : rows_) {
        SDL_Rect r;
        if (!SDL_IntersectRect(&row, &bounds, &r)) continue;
        for (int y = r.y; y < r.y + r.h; ++y) {
            // The pitch counts bytes, so the row is found through a byte pointer before the cast
            // to whole pixels.
            auto* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch);
            std::fill(line + r.x, line + r.x + r.w, pixel);
        }
    }
}

void GeometryBatch::Flush() {
    if (kind_ == Kind::Rows) {
        if (rows_.empty()) return;
        // The direct path writes each pixel as one Uint32, so it needs four bytes per pixel; other
        // formats go through SDL.
        if (surface_ && surface_->format->BytesPerPixel == 4) {
            FillRowsDirectly();
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, rowColor_.r, rowColor_.g, rowColor_.b, rowColor_.a);
            SDL_RenderFillRects(renderer_, rows_.data(), static_cast<int>(rows_.size()));
        }
        rows_.clear();
        ++drawCalls_;
        return;
    }
    if (vertices_.empty()) return;
    SDL_SetRenderDrawBlendMode(renderer_, kind_ == Kind::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
    ++drawCalls_;
    triangles_ += static_cast<int>(vertices_.size() / 3);
    vertices_.clear();
}

}  // namespace Render
