#include "render/Window.h"

#include <string>

#include "runtime/platform/Log.h"
#include "runtime/ui/EventSystem.h"

namespace Render {

std::unique_ptr<Window> Window::Open(int width, int height, const std::string& title) {
    std::unique_ptr<Window> w(new Window());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Runtime::Log::Error(std::string("No display for a window: ") + SDL_GetError());
        return nullptr;
    }
    w->videoStarted_ = true;
    // Without a display SDL falls back to drivers that show nothing; a window there is
    // only wanted when asked for by name (tests set SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
        Runtime::Log::Error(std::string("No display for a window (only the ") + driver + " video driver)");
        return nullptr;
    }
    // LUDO_WINDOW_POS="X,Y" places the window (several devices side by side); centred otherwise.
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (const char* pos = SDL_getenv("LUDO_WINDOW_POS")) {
        int px = 0, py = 0;
        if (SDL_sscanf(pos, "%d,%d", &px, &py) == 2) x = px, y = py;
    }
    w->window_ = SDL_CreateWindow(title.c_str(), x, y, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        Runtime::Log::Error(std::string("Window could not be opened: ") + SDL_GetError());
        return nullptr;
    }
    // The canvas is drawn into a texture first, so the renderer must support targets.
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!w->renderer_)
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!w->renderer_) {
        Runtime::Log::Error(std::string("No renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    // Text input (and the on-screen keyboard) only while an input field has the focus.
    SDL_StopTextInput();
    Runtime::Input::SetTextInputSwitch([](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); });
    return w;
}

Window::~Window() {
    if (renderer_) Runtime::Input::SetTextInputSwitch(nullptr);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

EventMapping Window::Mapping() const {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    EventMapping m;
    m.windowSize = {static_cast<float>(ww), static_cast<float>(wh)};
    m.canvas = CanvasMapping::Fit(static_cast<float>(ow), static_cast<float>(oh));
    if (ww > 0 && wh > 0)
        m.pixelsPerPoint = {static_cast<float>(ow) / static_cast<float>(ww),
                            static_cast<float>(oh) / static_cast<float>(wh)};
    return m;
}

bool Window::PumpEvents() {
    EventMapping mapping = Mapping();
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) open = DeliverEvent(e, mapping) && open;
    return open;
}

}  // namespace Render
