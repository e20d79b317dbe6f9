#pragma once
// `ludo --autoplay`: the automatic player gets through what a player meets on the way (the
// update panel's "Later", "Play as Guest" without a host message, an error pop-up's OK),
// takes this device's turns, and once the match is over leaves through the result panel's
// menu button (or the OK of a cancelled contest's panel), as a player would. What it meets
// is said on `out`, one "autoplay: ..." line each: "in the match", "the match goes on at turn
// N" (taken up again after a restart), "result panel STATE", "board at the end: BOARD" (as
// the match screen shows it when the player leaves: GameController::DescribeBoard), "error
// pop-up "HEADER": TEXT", "left the lobby".
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>

namespace Ludo {

class Autoplay {
public:
    // How long the result panel (or the cancelled contest's) stays up before its way out is tapped.
    static constexpr double kResultPanelSeconds = 3;
    // The longest it waits on top of that for the result's upload to be answered.
    static constexpr double kUploadWaitSeconds = 60;

    explicit Autoplay(std::uint64_t seed, std::ostream* out = nullptr);
    // Called once, just before the menu button is tapped: the last look at the result panel.
    std::function<void()> beforeLeaving;
    ~Autoplay();
    // On the device's thread after each frame.
    void Frame();

private:
    struct Player;
    std::unique_ptr<Player> player_;
    std::ostream* out_;
    double resultShownAt_ = -1;
    bool inMatchSaid_ = false, resumedSaid_ = false, boardSaid_ = false;
    int panelSaid_ = -1;  // the result panel's state last said
};

}  // namespace Ludo
