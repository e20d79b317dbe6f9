#pragma once
// A player who plays one device of a match on its own: rolls a random 0.2 to 2 s after
// its turn is offered, then picks among the tokens it may move (a capture first, then
// homecoming, then opening, then the token furthest on). Outside the game's classes, it
// acts only through taps and reads what the screen shows.
#include <cstdint>
#include <random>
#include <vector>

namespace Com::Zorvani::Pavrelo {
class GameController;
class Marker;
}  // namespace Com::Zorvani::Pavrelo

namespace Ludo::Sim {

class AutoPlayer {
public:
    AutoPlayer(std::uint64_t seed, bool idle) : rng_(seed), idle_(idle) {}
    // One look at the device's screen; call on the device's thread between frames.
    void Frame(Com::Zorvani::Pavrelo::GameController& gc, double now);

private:
    // The tokens it may move, best first.
    std::vector<Com::Zorvani::Pavrelo::Marker*> Choices(Com::Zorvani::Pavrelo::GameController& gc) const;
    std::mt19937_64 rng_;
    bool idle_;
    double rollAt_ = -1;
};

}  // namespace Ludo::Sim
