#include "render/EventMapping.h"

#include "runtime/ui/EventSystem.h"

namespace Render {

namespace Input = Runtime::Input;
using Runtime::Key;
using Runtime::Vector2;

namespace {

void DeliverKey(const SDL_KeyboardEvent& key) {
    switch (key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (!key.repeat) Input::PressKey(Key::Escape);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (!key.repeat) Input::PressKey(Key::Return);
            break;
        case SDLK_BACKSPACE:  // held down, it keeps deleting
            Input::PressKey(Key::Backspace);
            break;
        case SDLK_TAB:
            if (!key.repeat) Input::PressKey(Key::Tab);
            break;
        default:
            break;
    }
}

}  // namespace

bool DeliverEvent(const SDL_Event& e, const EventMapping& mapping) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            return e.window.event != SDL_WINDOWEVENT_CLOSE;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                Vector2 p = mapping.WindowToCanvas({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                if (CanvasMapping::InsideCanvas(p)) Input::Tap(p);
            }
            return true;
        case SDL_MOUSEWHEEL: {
            Vector2 p =
                mapping.WindowToCanvas({static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)});
            float dx = e.wheel.preciseX, dy = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx, dy = -dy;
            // Wheel up brings back the earlier items: the content moves down.
            if (CanvasMapping::InsideCanvas(p)) Input::Scroll(p, {-dx * mapping.wheelStep, -dy * mapping.wheelStep});
            return true;
        }
        case SDL_TEXTINPUT:
            Input::TypeText(e.text.text);
            return true;
        case SDL_KEYDOWN:
            DeliverKey(e.key);
            return true;
        default:
            return true;
    }
}

}  // namespace Render
