#pragma once
#include <SDL2/SDL.h>

#include <vector>

#include "render/Mesh.h"

namespace Render {

// Collects triangles in screen pixels and hands them to SDL_RenderGeometry in as few calls
// as possible: a call ends when the texture or the clip rectangle changes.
class GeometryBatch {
public:
    explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Local triangles through a local-to-screen transform. With a texture, its
    // coordinates come from where each point lies in uvRect (top row at uvRect.y1).
    void Add(const TriangleList& triangles, const Runtime::Affine& toScreen, SDL_Texture* texture = nullptr,
             const LocalRect* uvRect = nullptr);
    // Null: no clipping.
    void SetClip(const SDL_Rect* clip);
    void Flush();

    int DrawCalls() const { return drawCalls_; }
    int Triangles() const { return triangles_; }
    void ResetCounters() { drawCalls_ = triangles_ = 0; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    int drawCalls_ = 0, triangles_ = 0;
};

}  // namespace Render
