/*
 * Turns SDL events into the runtime's pointer, scroll, text and key input. Positions are mapped to
 * canvas units first; presses and wheel turns that land off the canvas are dropped, while moves
 * are passed on wherever they are. Which finger acts as the pointer is remembered between calls in
 * thread-local state, so the events of one touch have to be delivered on the same thread.
 */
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
            // SDL sets repeat on the key-downs it sends while a key is held, so one long press
            // goes back only once.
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
        case SDLK_SPACE:
            if (!key.repeat) Input::PressKey(Key::Space);
            break;
        case SDLK_HOME:
            if (!key.repeat) Input::PressKey(Key::Home);
            break;
        case SDLK_END:
            if (!key.repeat) Input::PressKey(Key::End);
            break;
        case SDLK_LEFT:  // held down, the arrows keep going
            Input::PressKey(Key::Left);
            break;
        case SDLK_RIGHT:
            Input::PressKey(Key::Right);
            break;
        case SDLK_UP:
            Input::PressKey(Key::Up);
            break;
        case SDLK_DOWN:
            Input::PressKey(Key::Down);
            break;
        default:
            break;
    }
}

// The finger that is the pointer now (others are ignored until it lifts).
thread_local bool fingerDown = false;
// Read only while fingerDown is true, so the initial 0 is never taken for a finger.
thread_local SDL_FingerID pointerFinger = 0;

void Press(Vector2 p) {
    if (CanvasMapping::InsideCanvas(p)) Input::PointerDown(p);
}

void Release(Vector2 p) {
    // A press that began on the letterbox bars was never delivered: nothing to end.
    if (Input::PointerPressed() || CanvasMapping::InsideCanvas(p)) Input::PointerUp(p);
}

}  // namespace

bool DeliverEvent(const SDL_Event& e, const EventMapping& mapping) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            // Resizes, focus changes and other window events keep the app running.
            return e.window.event != SDL_WINDOWEVENT_CLOSE;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                Press(mapping.WindowToCanvas({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            return true;
        case SDL_MOUSEMOTION:
            // state holds the buttons down during the move, so hovering without the left button
            // sends nothing.
            if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID)
                Input::PointerMove(mapping.WindowToCanvas({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                Release(mapping.WindowToCanvas({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            return true;
        case SDL_FINGERDOWN:
            if (!fingerDown) {
                // The finger is claimed even if it lands on a letterbox bar, where Press drops it;
                // a second finger still has to wait until it lifts.
                fingerDown = true;
                pointerFinger = e.tfinger.fingerId;
                // In a 540 by 960 window with one pixel per point the scale is 0.5, so a touch at
                // (0.5, 0.25) is window point (270, 240) and canvas point (540, 1440).
                Press(mapping.TouchToCanvas(e.tfinger.x, e.tfinger.y));
            }
            return true;
        case SDL_FINGERMOTION:
            if (fingerDown && e.tfinger.fingerId == pointerFinger)
                Input::PointerMove(mapping.TouchToCanvas(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERUP:
            if (fingerDown && e.tfinger.fingerId == pointerFinger) {
                fingerDown = false;
                Release(mapping.TouchToCanvas(e.tfinger.x, e.tfinger.y));
            }
            return true;
        case SDL_MOUSEWHEEL: {
            Vector2 p =
                mapping.WindowToCanvas({static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)});
            float dx = e.wheel.preciseX, dy = e.wheel.preciseY;
            // Flipped means SDL reports the opposite sign, so it is turned back first. One notch
            // up then gives dy 1 and, at the default step, a scroll of -60.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx, dy = -dy;
            // Wheel up brings back the earlier items: the content moves down.
            if (CanvasMapping::InsideCanvas(p)) Input::Scroll(p, {-dx * mapping.wheelStep, -dy * mapping.wheelStep});
            return true;
        }
        case SDL_TEXTINPUT:
            // While text input is on, a typed space arrives here and also as Key::Space through
            // DeliverKey.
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
