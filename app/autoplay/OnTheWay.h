#pragma once
// `ludo --autoplay` on the way to the match and back: what a player taps through without
// thinking. The update panel's "Later" (a forced update has no way on, and says so), the
// sign-in view's "Play as Guest" when no host has signed the player in, and an error
// pop-up's OK once it has been read. Each tap comes a moment after the screen appears, as a
// person's would, and is said on the automatic player's output.
#include <ostream>

namespace Ludo {

class OnTheWay {
public:
    // How long a screen shows before its tap.
    static constexpr double kPauseSeconds = 1;

    explicit OnTheWay(std::ostream* out) : out_(out) {}
    // On the device's thread after each frame.
    void Frame(double now);
    // An error pop-up is up (the other steps wait until it is closed).
    bool ErrorShown() const { return errorSince_ >= 0; }

private:
    void UpdatePanel(double now);
    void SignIn(double now);
    void ErrorPopup(double now);

    std::ostream* out_;
    double laterSince_ = -1, guestSince_ = -1, errorSince_ = -1;
    bool forcedSaid_ = false;
};

// One line of the automatic player's report: "autoplay: TEXT", secrets masked.
void SayAutoplay(std::ostream* out, const std::string& text);

}  // namespace Ludo
