#pragma once
// `ludo --autoplay` in the waiting lobby: when the opponent never comes, the player leaves
// as a person would once the timed exit button unlocks: the exit, then Yes.
#include <ostream>

namespace Ludo {

class LobbyExit {
public:
    explicit LobbyExit(std::ostream* out = nullptr) : out_(out) {}
    // How long the unlocked exit button is left before the tap.
    static constexpr double kPauseSeconds = 2;
    // On the device's thread after each frame.
    void Frame(double now);

private:
    std::ostream* out_;
    double unlockedAt_ = -1;
    double tappedAt_ = -1;
};

}  // namespace Ludo
