/*
 * Converts grid cells to canvas offsets, with the middle index landing on zero.
 */
#include "engine/BoardLayout.h"

namespace Com::Zorvani::Pavrelo::Board {

Runtime::Vector2 ToBoardLocal(Cell c) {
    const float mid = (GridSize - 1) / 2.0f;
    return {(c.col - mid) * CellSize, (c.row - mid) * CellSize};
}

}  // namespace Com::Zorvani::Pavrelo::Board
