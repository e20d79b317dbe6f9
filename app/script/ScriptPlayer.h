#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/script/Script.h"

namespace Ludo::Script {

// Plays a script on the current device the way a person would: between frames it takes
// the next step, one action per frame, and a waiting step holds until its condition holds
// or its time (game time) runs out.
class ScriptPlayer {
public:
    struct Outside {
        std::function<bool(const std::string& pngFile)> snapshot;  // draws and writes a frame
        std::function<void(bool on)> setNetwork;                    // what reachability reports
        // The texts that run outside their boxes on the screen as it stands (check-layout).
        std::function<std::vector<std::string>()> layoutFaults;
        std::ostream* out = nullptr;                                // print's lines
    };
    enum class State { Running, Passed, Failed };

    ScriptPlayer(std::vector<Step> steps, Outside outside);

    // Call on the device's thread after each frame.
    State Frame();
    State Current() const { return state_; }
    // The failed step's one line: `line 4: tap "Play": no visible control shows that text (...)`.
    const std::string& Failure() const { return failure_; }
    // Ends a running script from outside (the game quit, the time limit passed).
    void Interrupt(const std::string& why);

private:
    bool Run(const Step& s);  // true when the step is done
    void Fail(const Step& s, const std::string& why);

    std::vector<Step> steps_;
    Outside outside_;
    std::size_t next_ = 0;
    double deadline_ = -1;  // of the waiting step, on the game clock
    State state_ = State::Running;
    std::string failure_;
};

}  // namespace Ludo::Script
