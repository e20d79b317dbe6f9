#pragma once
// `ludo --autoplay`: the automatic player takes this device's turns, and once the match is
// over it leaves through the result panel's menu button (or the OK of a cancelled contest's
// panel), as a player would.
#include <cstdint>
#include <functional>
#include <memory>

namespace Ludo {

class Autoplay {
public:
    // How long the result panel (or the cancelled contest's) stays up before its way out is tapped.
    static constexpr double kResultPanelSeconds = 3;
    // The longest it waits on top of that for the result's upload to be answered.
    static constexpr double kUploadWaitSeconds = 60;

    explicit Autoplay(std::uint64_t seed);
    // Called once, just before the menu button is tapped: the last look at the result panel.
    std::function<void()> beforeLeaving;
    ~Autoplay();
    // On the device's thread after each frame.
    void Frame();

private:
    struct Player;
    std::unique_ptr<Player> player_;
    double resultShownAt_ = -1;
};

}  // namespace Ludo
