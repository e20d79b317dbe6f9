#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "render/EventMapping.h"

namespace Render {

// The desktop window a device is shown in, with its renderer (accelerated when there is
// one, software otherwise). Resizable: the canvas is letterboxed into whatever size it has.
class Window {
public:
    // Null (with a log line) when there is no display or no renderer.
    static std::unique_ptr<Window> Open(int width, int height, const std::string& title);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Renderer* Renderer() const { return renderer_; }
    // Where the canvas lies in the renderer's output now, and how window points map to it.
    EventMapping Mapping() const;
    // Delivers every waiting event; false once the window was asked to close.
    bool PumpEvents();

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool videoStarted_ = false;
};

}  // namespace Render
