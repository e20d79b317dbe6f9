#pragma once
// How this device's next match scene begins: afresh; as a match this device rejoined after its
// app stopped in the middle of it, taken up again from the other device's answer; as a
// match whose room refused the rejoin, settled through the backend; or as a recorded match
// watched again, which the screen only shows (engine/watch). The session (or the replay)
// sets it before the scene loads; the match controller takes it once, when it is created.
#include <string>
#include <utility>

#include "runtime/core/DeviceState.h"

namespace Com::Zorvani::Pavrelo {

struct MatchStart {
    enum class Kind { Fresh, Rejoined, RejoinRefused, Watched };

    static inline Runtime::DeviceValue<Kind> next{Kind::Fresh};
    static inline Runtime::DeviceValue<std::string> why;  // RejoinRefused: the room's reason

    // The kind set for this scene (and the reason), leaving Fresh for the next.
    static std::pair<Kind, std::string> Take() {
        auto taken = std::pair(std::exchange(next.Value(), Kind::Fresh), std::move(why.Value()));
        why.Value().clear();
        return taken;
    }
};

}  // namespace Com::Zorvani::Pavrelo
