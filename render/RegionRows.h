#pragma once
#include <SDL2/SDL.h>

#include <vector>

#include "runtime/core/Math.h"

namespace Render {

// The pixels of an area between two convex polygons in screen pixels (the inner one may
// be empty), as rectangles: a pixel belongs when its centre lies inside the outer polygon
// and outside the inner one. Rows of equal extent merge into one rectangle, so straight
// sides cost one rectangle each. Only rows inside `view` are produced.
void RegionRows(const std::vector<Runtime::Vector2>& outer, const std::vector<Runtime::Vector2>& inner,
                const SDL_Rect& view, std::vector<SDL_Rect>& rows);

}  // namespace Render
