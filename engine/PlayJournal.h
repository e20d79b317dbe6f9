#pragma once
// What a device sees of the play: one entry per roll, move, capture, lost life and
// hand-over, its own and the opponent's as announced to it. The match controller hands
// them to `GameController::onPlay`, for tools that check the rules from outside the code.
#include <string>

namespace Com::Zorvani::Pavrelo {

struct PlayEntry {
    enum class Kind { Roll, Move, Capture, LifeLost, HandOver };
    Kind kind = Kind::Roll;
    bool own = true;        // this device's player; false: the opponent
    int turn = 1;           // the match's turn it belongs to: 1 first, each hand-over starts the next
    int dice = 0;           // roll, move and capture: the dice value (0 when none)
    std::string token;      // move and capture: the moving token, named as this device names it
    int from = -1, to = -1; // move: its path indexes before and after; -1 is the yard
    std::string captured;   // capture: the token sent back to its yard
    int livesLeft = 0;      // the player's lives left (-1 once all are gone)

    static const char* Name(Kind k) {
        switch (k) {
            case Kind::Roll: return "roll";
            case Kind::Move: return "move";
            case Kind::Capture: return "capture";
            case Kind::LifeLost: return "life_lost";
            case Kind::HandOver: return "hand_over";
        }
        return "";
    }
};

}  // namespace Com::Zorvani::Pavrelo
