#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/CanvasMapping.h"
#include "render/GeometryBatch.h"
#include "render/Mesh.h"
#include "render/ShapeMesh.h"
#include "render/SpriteTextures.h"
#include "render/TextTextures.h"
#include "runtime/ui/Effects.h"

namespace Runtime {
class Node;
class Image;
class Text;
}  // namespace Runtime

namespace Render {

// Walks a node tree in drawing order (a parent before its children, siblings in order)
// and turns its images, texts and particles into batched geometry.
class TreePainter {
public:
    TreePainter(GeometryBatch& batch, TextTextures& texts, SpriteTextures& sprites)
        : batch_(batch), texts_(texts), sprites_(sprites) {}

    // Draws the active part of the tree below root into the target area `bounds` (pixels).
    void Paint(const Runtime::Node& root, const CanvasMapping& mapping, SDL_Rect bounds, std::uint64_t frame);
    // Walks the tree as Paint does and draws nothing: every visible text whose lines, as
    // they would be drawn, run outside its own box, outside the picture it lies on (the
    // nearest drawn image above it: its card, button or bar) or off the canvas is added
    // to `faults`, one line each, with its path.
    void CheckLayout(const Runtime::Node& root, const CanvasMapping& mapping, SDL_Rect bounds, std::uint64_t frame,
                     std::vector<std::string>& faults);

private:
    struct Placement {
        Runtime::Affine toScreen;  // node-local units to target pixels
        LocalRect rect;            // the node's rectangle around its pivot
        float pixelsPerUnit;       // how many pixels one local unit covers
    };

    void PaintNode(const Runtime::Node& node, float parentAlpha);
    void PaintImage(const Runtime::Image& image, const Placement& at, float alpha);
    void PaintText(const Runtime::Text& text, const Placement& at, float alpha);
    void PaintParticles(const Runtime::ParticleEffect& effect, const Placement& at, float alpha);
    SDL_Rect ScreenBounds(const Placement& at, LocalRect r) const;
    bool Visible(const Placement& at, LocalRect r) const;
    void SetClip(SDL_Rect clip);

    GeometryBatch& batch_;
    TextTextures& texts_;
    SpriteTextures& sprites_;
    Runtime::Affine screenFromCanvas_;
    SDL_Rect bounds_{}, clip_{};
    std::uint64_t frame_ = 0;
    TriangleList triangles_;
    ShapeMesh mesh_;
    std::vector<Runtime::ParticleEffect::Particle> particles_;
    // While checking the layout: where faults go, and the drawn images above the node
    // being walked (their screen rectangles), innermost last.
    std::vector<std::string>* faults_ = nullptr;
    struct Surface {
        SDL_Rect rect;
        const Runtime::Node* node;
    };
    std::vector<Surface> surfaces_;
    void CheckText(const Runtime::Text& text, const Placement& at, LocalRect quad);
};

}  // namespace Render
