#pragma once
#include <SDL2/SDL.h>

#include <vector>

#include "render/Mesh.h"

namespace Render {

// Collects what a frame draws, in target pixels, and hands it to SDL in as few calls as
// the drawing order allows: a call ends when the texture, the blending or the clip
// rectangle changes. Opaque pieces are drawn without blending and opaque convex areas
// as pixel rows, which a software renderer fills many times faster than blended triangles.
class GeometryBatch {
public:
    explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {}
    // A software renderer's own surface: opaque rows are then written straight into it
    // (SDL's small-rectangle fill is slow), in order with the renderer's queued drawing.
    void SetDirectSurface(SDL_Surface* surface) { surface_ = surface; }

    // Local triangles through a local-to-screen transform. With a texture, its
    // coordinates come from where each point lies in uvRect (top row at uvRect.y1).
    // Opaque triangles (every alpha 1, no texture) replace what is below them.
    void Add(const TriangleList& triangles, const Runtime::Affine& toScreen, SDL_Texture* texture = nullptr,
             const LocalRect* uvRect = nullptr, bool opaque = false);
    // A whole texture over a local rectangle, tinted. A software renderer copies it when
    // the transform keeps it upright (its textured triangles are many times slower).
    void AddTexture(SDL_Texture* texture, LocalRect quad, Runtime::Color tint, const Runtime::Affine& toScreen);
    void PreferCopies(bool prefer) { preferCopies_ = prefer; }
    // An opaque area between two convex polygons (local points; the inner one may be
    // empty), filled at the pixels whose centres it covers.
    void AddRegion(const std::vector<Runtime::Vector2>& outer, const std::vector<Runtime::Vector2>& inner,
                   Runtime::Color color, const Runtime::Affine& toScreen);
    // The whole target, in pixels.
    void SetBounds(SDL_Rect bounds) { bounds_ = bounds; }
    // Null: no clipping.
    void SetClip(const SDL_Rect* clip);
    void Flush();

    int DrawCalls() const { return drawCalls_; }
    int Triangles() const { return triangles_; }
    void ResetCounters() { drawCalls_ = triangles_ = 0; }

private:
    enum class Kind { Blended, Opaque, Rows };
    void Begin(Kind kind, SDL_Texture* texture, SDL_Color color);

    void FillRowsDirectly();

    SDL_Renderer* renderer_;
    SDL_Surface* surface_ = nullptr;
    bool preferCopies_ = false;
    TriangleList quad_, split_;
    SDL_Rect clip_{}, bounds_{0, 0, 1 << 14, 1 << 14};
    bool clipped_ = false;
    Kind kind_ = Kind::Blended;
    SDL_Texture* texture_ = nullptr;
    SDL_Color rowColor_{};
    std::vector<SDL_Vertex> vertices_;
    std::vector<SDL_Rect> rows_;
    std::vector<Runtime::Vector2> outer_, inner_;
    int drawCalls_ = 0, triangles_ = 0;
};

}  // namespace Render
