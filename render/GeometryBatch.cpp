#include "render/GeometryBatch.h"

#include <algorithm>
#include <cmath>

namespace Render {

namespace {
Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
SDL_Color ToSdl(Runtime::Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
bool Same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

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
    if (texture && preferCopies_ && quarterTurn && &triangles != &split_) {
        split_.clear();
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const MeshVertex &p = triangles[t], &q = triangles[t + 1], &r = triangles[t + 2];
            MeshVertex c{(p.position + q.position + r.position) * (1.f / 3), p.color};
            split_.insert(split_.end(), {p, q, c, q, r, c, r, p, c});
        }
        Add(split_, m, texture, uvRect, opaque);
        return;
    }
    Begin(opaque && !texture ? Kind::Opaque : Kind::Blended, texture, {});
    float u0 = 0, v1 = 0, du = 1, dv = 1;
    if (texture && uvRect) {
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

namespace {

// The polygon in screen pixels.
void ToScreen(const std::vector<Runtime::Vector2>& local, const Runtime::Affine& m, std::vector<Runtime::Vector2>& out) {
    out.clear();
    if (local.size() < 3) return;
    for (auto p : local) out.push_back(m.Apply(p));
}

// Where each pixel row from `first` on crosses a convex polygon: every edge visits only
// the rows it spans, so the work grows with the rows and the edges, not their product.
struct RowCrossings {
    std::vector<float> left, right;
    int first = 0;

    void Of(const std::vector<Runtime::Vector2>& poly, int firstRow, int lastRow) {
        first = firstRow;
        std::size_t rows = lastRow >= firstRow ? static_cast<std::size_t>(lastRow - firstRow + 1) : 0;
        left.assign(rows, 1e30f);
        right.assign(rows, -1e30f);
        std::size_t n = poly.size();
        for (std::size_t i = 0; i < n; ++i) {
            auto a = poly[i], b = poly[(i + 1) % n];
            if (a.y == b.y) continue;
            if (a.y > b.y) std::swap(a, b);
            // Rows whose centre y + 0.5 lies in [a.y, b.y).
            int r0 = std::max(firstRow, static_cast<int>(std::ceil(a.y - 0.5f)));
            int r1 = std::min(lastRow, static_cast<int>(std::ceil(b.y - 0.5f)) - 1);
            float slope = (b.x - a.x) / (b.y - a.y);
            for (int y = r0; y <= r1; ++y) {
                float x = a.x + (static_cast<float>(y) + 0.5f - a.y) * slope;
                auto k = static_cast<std::size_t>(y - firstRow);
                left[k] = std::min(left[k], x);
                right[k] = std::max(right[k], x);
            }
        }
    }
    // The pixels of the row whose centres lie inside: [x0, x1], or x1 < x0.
    void Span(int y, int& x0, int& x1) const {
        int k = y - first;
        if (k < 0 || k >= static_cast<int>(left.size()) || right[static_cast<std::size_t>(k)] < left[static_cast<std::size_t>(k)]) {
            x0 = 1, x1 = 0;
            return;
        }
        x0 = static_cast<int>(std::ceil(left[static_cast<std::size_t>(k)] - 0.5f));
        x1 = static_cast<int>(std::floor(right[static_cast<std::size_t>(k)] - 0.5f));
    }
};

}  // namespace

void GeometryBatch::AddRow(int y, int x0, int x1) {
    if (x1 < x0) return;
    // A span equal to one that ended on the row above extends it (straight sides).
    for (std::size_t k = rows_.size(), seen = 0; k-- > 0 && seen < 2; ++seen) {
        SDL_Rect& r = rows_[k];
        if (r.x == x0 && r.w == x1 - x0 + 1 && r.y + r.h == y) {
            ++r.h;
            return;
        }
    }
    rows_.push_back({x0, y, x1 - x0 + 1, 1});
}

void GeometryBatch::AddRegion(const std::vector<Runtime::Vector2>& outer, const std::vector<Runtime::Vector2>& inner,
                              Runtime::Color color, const Runtime::Affine& m) {
    if (outer.size() < 3) return;
    ToScreen(outer, m, outer_);
    ToScreen(inner, m, inner_);
    float minY = 1e30f, maxY = -1e30f;
    for (auto p : outer_) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    Begin(Kind::Rows, nullptr, ToSdl(color));
    // Only the rows that can show.
    const SDL_Rect& view = clipped_ ? clip_ : bounds_;
    int first = std::max(view.y, static_cast<int>(std::ceil(minY - 0.5f)));
    int last = std::min(view.y + view.h - 1, static_cast<int>(std::floor(maxY - 0.5f)));
    static thread_local RowCrossings outerRows, innerRows;
    outerRows.Of(outer_, first, last);
    innerRows.Of(inner_, first, last);
    for (int y = first; y <= last; ++y) {
        int x0, x1, i0, i1;
        outerRows.Span(y, x0, x1);
        if (x1 < x0) continue;
        innerRows.Span(y, i0, i1);
        if (i1 < i0 || i1 < x0 || i0 > x1) {
            AddRow(y, x0, x1);
        } else {  // the row minus the hole: a left and a right part
            AddRow(y, x0, std::min(x1, i0 - 1));
            AddRow(y, std::max(x0, i1 + 1), x1);
        }
    }
}

void GeometryBatch::AddTexture(SDL_Texture* texture, LocalRect quad, Runtime::Color tint, const Runtime::Affine& m) {
    bool upright = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
    if (!preferCopies_ || !upright) {
        quad_.clear();
        AppendQuad(quad, tint, quad_);
        Add(quad_, m, texture, &quad);
        return;
    }
    Flush();
    Runtime::Vector2 p = m.Apply({quad.x0, quad.y1}), q = m.Apply({quad.x1, quad.y0});  // top-left, bottom-right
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
    if (clipped_) SDL_IntersectRect(&bounds, &clip_, &bounds);
    const Uint32 pixel = SDL_MapRGBA(surface_->format, rowColor_.r, rowColor_.g, rowColor_.b, rowColor_.a);
    for (const SDL_Rect& row : rows_) {
        SDL_Rect r;
        if (!SDL_IntersectRect(&row, &bounds, &r)) continue;
        for (int y = r.y; y < r.y + r.h; ++y) {
            auto* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch);
            std::fill(line + r.x, line + r.x + r.w, pixel);
        }
    }
}

void GeometryBatch::Flush() {
    if (kind_ == Kind::Rows) {
        if (rows_.empty()) return;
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
