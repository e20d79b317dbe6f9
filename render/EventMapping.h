#pragma once
#include <SDL2/SDL.h>

#include "render/CanvasMapping.h"

namespace Render {

// How window events reach the device's input: a released left mouse button taps the
// canvas point under it, typed text goes to the focused input, Return ends the edit,
// Backspace deletes, Escape (and the Android back key) is the back key, the mouse wheel
// scrolls the list under the pointer. Points outside the canvas (the letterbox bars)
// are ignored.
struct EventMapping {
    CanvasMapping canvas;                // the canvas inside the renderer's output
    Runtime::Vector2 pixelsPerPoint{1, 1};  // output pixels per window point (high-DPI screens)
    float wheelStep = 60;                // canvas units per wheel notch

    Runtime::Vector2 WindowToCanvas(Runtime::Vector2 windowPoint) const {
        return canvas.ScreenToCanvas({windowPoint.x * pixelsPerPoint.x, windowPoint.y * pixelsPerPoint.y});
    }
};

// Delivers one event; returns false when it asks the app to quit.
bool DeliverEvent(const SDL_Event& event, const EventMapping& mapping);

}  // namespace Render
