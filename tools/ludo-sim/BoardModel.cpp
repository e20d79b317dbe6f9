/*
 * Replays announced moves on tokens counted in steps along their own player's path, translating
 * steps to shared track squares only to find captures.
 */
#include "tools/ludo-sim/BoardModel.h"

#include "engine/BoardLayout.h"

namespace Ludo::Sim {

namespace Board = Com::Zorvani::Pavrelo::Board;
using Com::Zorvani::Pavrelo::Testing::BoardView;

// Player 1's path starts at an offset and wraps round the track. Steps beyond the shared part give
// -1, so tokens there can neither capture nor be captured.
int BoardModel::TrackOf(int player, int steps) const {
    if (steps >= Board::TrackSquaresPerPath) return -1;
    return (steps + (player == 0 ? 0 : Board::GreenStartOffset)) % Board::TrackLength;
}

void BoardModel::Apply(int player, int token, int dice) {
    auto& t = tokens_[player][token];
    if (!t.open) {
        if (dice == 6) t = {true, 0};  // opening captures nothing
        return;
    }
    // A throw that would overshoot home leaves the token where it is.
    if (t.steps + dice > Board::HomeIndex) return;
    t.steps += dice;
    const int track = TrackOf(player, t.steps);
    if (track < 0 || Board::IsSafeTrackSquare(track)) return;
    for (auto& o : tokens_[1 - player]) {
        if (o.open && TrackOf(1 - player, o.steps) == track) {
            o = {false, 0};
            return;  // only the first one
        }
    }
}

BoardView BoardModel::Expected(int device) const {
    BoardView v;
    v.blue = tokens_[device];
    v.green = tokens_[1 - device];
    return v;
}

}  // namespace Ludo::Sim
