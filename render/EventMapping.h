#pragma once
#include <SDL2/SDL.h>

#include "render/CanvasMapping.h"

namespace Render {

// How window events reach the device's input: the left mouse button and the first finger
// on the screen are the pointer (press, drag, release: a release where the press was is a
// tap, a drag scrolls the list under it), typed text goes to the focused input, Return
// ends the edit, Backspace deletes, Escape (and the Android back key) is the back key, the
// arrows, Space, Home and End are keys of their own (a watched match's controls), the
// mouse wheel scrolls the list under the pointer. Presses outside the canvas (the
// letterbox bars) are ignored; a drag that leaves the canvas goes on. Mouse events SDL
// makes up from touches are ignored, the touches themselves count.
struct EventMapping {
    CanvasMapping canvas;                // the canvas inside the renderer's output
    Runtime::Vector2 pixelsPerPoint{1, 1};  // output pixels per window point (high-DPI screens)
    float wheelStep = 60;                // canvas units per wheel notch
    Runtime::Vector2 windowSize{1, 1};   // window points; touches come as fractions of it

    Runtime::Vector2 WindowToCanvas(Runtime::Vector2 windowPoint) const {
        return canvas.ScreenToCanvas({windowPoint.x * pixelsPerPoint.x, windowPoint.y * pixelsPerPoint.y});
    }
    Runtime::Vector2 TouchToCanvas(float x, float y) const { return WindowToCanvas({x * windowSize.x, y * windowSize.y}); }
};

// Delivers one event; returns false when it asks the app to quit.
bool DeliverEvent(const SDL_Event& event, const EventMapping& mapping);

}  // namespace Render
