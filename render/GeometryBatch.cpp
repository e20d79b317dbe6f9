#include "render/GeometryBatch.h"

#include <algorithm>

namespace Render {

namespace {
Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

void GeometryBatch::Add(const TriangleList& triangles, const Runtime::Affine& m, SDL_Texture* texture,
                        const LocalRect* uvRect) {
    if (triangles.empty()) return;
    if (texture != texture_) {
        Flush();
        texture_ = texture;
    }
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
        out.color = {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)};
        out.tex_coord = texture ? SDL_FPoint{(v.position.x - u0) * du, (v1 - v.position.y) * dv} : SDL_FPoint{0, 0};
        vertices_.push_back(out);
    }
}

void GeometryBatch::SetClip(const SDL_Rect* clip) {
    Flush();
    SDL_RenderSetClipRect(renderer_, clip);
}

void GeometryBatch::Flush() {
    if (vertices_.empty()) return;
    SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
    ++drawCalls_;
    triangles_ += static_cast<int>(vertices_.size() / 3);
    vertices_.clear();
}

}  // namespace Render
