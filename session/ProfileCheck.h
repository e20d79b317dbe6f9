#pragma once
// The session check of Play, Next and Join: the progress loader shows while the profile is
// fetched; 200 goes on, 803 opens the session-expired panel. Any other reply, none at all,
// or none within the profile's deadline hides the loader and says so in the error pop-up,
// so the player is never left under the loader and may try again.
#include <functional>
#include <memory>

#include "runtime/core/Behaviour.h"

namespace Com::Zorvani::Pavrelo {

class ProfileCheck {
public:
    static constexpr const char* Unreachable = "The server could not be reached. Please try again.";

    // Runs `onValid` when the session is valid; the reply is dropped once `owner` is gone.
    void Run(Runtime::Behaviour& owner, std::function<void()> onValid);

private:
    std::shared_ptr<int> request_ = std::make_shared<int>(0);  // the current check's number
};

}  // namespace Com::Zorvani::Pavrelo
