#pragma once
#include "runtime/core/Math.h"

namespace Render {

// The portrait reference canvas every scene is laid out in (origin bottom-left, y up).
inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;

// Where the canvas sits on a screen (y down, in pixels): scaled uniformly and centred,
// with bars on the two sides that do not fit (letterboxing).
struct CanvasMapping {
    float scale = 1;              // screen pixels per canvas unit
    Runtime::Vector2 offset{};    // screen position of the canvas's top-left corner

    // Fits the canvas into a screen area of the given pixel size.
    static CanvasMapping Fit(float screenWidth, float screenHeight) {
        CanvasMapping m;
        float sx = screenWidth / kCanvasWidth, sy = screenHeight / kCanvasHeight;
        m.scale = sx < sy ? sx : sy;
        if (m.scale <= 0) m.scale = 1;
        m.offset = {(screenWidth - kCanvasWidth * m.scale) / 2, (screenHeight - kCanvasHeight * m.scale) / 2};
        return m;
    }

    Runtime::Vector2 CanvasToScreen(Runtime::Vector2 c) const {
        return {offset.x + c.x * scale, offset.y + (kCanvasHeight - c.y) * scale};
    }
    Runtime::Vector2 ScreenToCanvas(Runtime::Vector2 s) const {
        return {(s.x - offset.x) / scale, kCanvasHeight - (s.y - offset.y) / scale};
    }
    static bool InsideCanvas(Runtime::Vector2 c) {
        return c.x >= 0 && c.x <= kCanvasWidth && c.y >= 0 && c.y <= kCanvasHeight;
    }
};

}  // namespace Render
