#pragma once
// The board's geometry (engine/rules/BoardGeometry.h) placed on the canvas.
#include "engine/rules/BoardGeometry.h"
#include "runtime/core/Math.h"

namespace Com::Zorvani::Pavrelo::Board {

// Canvas units from the board's centre.
Runtime::Vector2 ToBoardLocal(Cell c);

}  // namespace Com::Zorvani::Pavrelo::Board
