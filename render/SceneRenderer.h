#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/CanvasMapping.h"
#include "runtime/core/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Runtime {
class World;
}

namespace Render {

class GeometryBatch;
class SpriteTextures;
class TextTextures;
class TreePainter;
class Window;

// Draws a device's node tree: the scene root, then the persistent root on top. Either
// into a desktop window (letterboxed, resizable) or into an off-screen software surface
// that needs no display, for headless runs and snapshots.
class SceneRenderer {
public:
    // A window of 1080*scale x 1920*scale; null (with a log line) when there is no display.
    static std::unique_ptr<SceneRenderer> CreateWindowed(float windowScale, const std::string& title);
    // An off-screen canvas of 1080*scale x 1920*scale pixels. Never touches the video system.
    static std::unique_ptr<SceneRenderer> CreateHeadless(float scale = 1);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // One frame: clears, draws both roots and shows it (windowed).
    void Draw(Runtime::World& world);
    // Every visible text whose lines, as this canvas draws them, run outside its own box,
    // the picture it lies on or the screen, and every two buttons a finger reaches that touch
    // (closer than 8 canvas units): one line each, none when the screen is sound.
    std::vector<std::string> LayoutFaults(Runtime::World& world);
    // Writes the last drawn frame as a PNG (the canvas only, without letterbox bars).
    bool SavePng(const std::string& path);
    // Windowed: delivers pending window events to the device's input; false when the
    // window was closed. Headless: nothing to do, true.
    bool PumpEvents();

    bool Headless() const { return !window_; }
    // Pixels of the drawn canvas.
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Between window points (mouse coordinates; headless: canvas pixels) and the canvas.
    Runtime::Vector2 ScreenToCanvas(Runtime::Vector2 screenPoint) const;
    Runtime::Vector2 CanvasToScreen(Runtime::Vector2 canvasPoint) const;

    Runtime::Color clearColor = Runtime::Color::Black();

    struct Stats {
        std::uint64_t frames = 0;
        int drawCalls = 0;   // last frame
        int triangles = 0;   // last frame
        std::uint64_t textRenders = 0;    // texts rendered into textures, ever
        std::uint64_t spriteUploads = 0;  // pixel sprites uploaded, ever
        std::size_t cachedTexts = 0;
        std::size_t cachedSprites = 0;
    };
    Stats GetStats() const;

private:
    SceneRenderer();
    bool Start(SDL_Renderer* renderer, int width, int height);
    bool PrepareWindowTarget();
    void EvictUnused();

    std::unique_ptr<Window> window_;
    SDL_Surface* surface_ = nullptr;      // headless: the canvas itself
    SDL_Renderer* renderer_ = nullptr;    // owned here when headless, by the window otherwise
    SDL_Texture* windowCanvas_ = nullptr; // windowed: the canvas, copied letterboxed to the window
    int width_ = 0, height_ = 0;
    CanvasMapping mapping_;               // canvas to canvas pixels
    std::unique_ptr<GeometryBatch> batch_;
    std::unique_ptr<TextTextures> texts_;
    std::unique_ptr<SpriteTextures> sprites_;
    std::unique_ptr<TreePainter> painter_;
    std::uint64_t frame_ = 0;
    bool drawn_ = false;
};

}  // namespace Render
