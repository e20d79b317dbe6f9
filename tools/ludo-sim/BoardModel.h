#pragma once
// The match as the sequence of announced moves implies it: both players' tokens, moved
// by the same rules the devices follow. Each device's board must equal this replay.
#include <array>
#include <string>

#include "scenes/testing/MatchDevices.h"

namespace Ludo::Sim {

class BoardModel {
public:
    // Player 0 is device 0's local player; `token` is 0..3.
    void Apply(int player, int token, int dice);
    // What device `device` should show: its own tokens blue, the other's green.
    Com::Zorvani::Pavrelo::Testing::BoardView Expected(int device) const;

private:
    int TrackOf(int player, int steps) const;
    std::array<std::array<Com::Zorvani::Pavrelo::Testing::TokenView, 4>, 2> tokens_{};
};

}  // namespace Ludo::Sim
