#pragma once
// How this device's next match scene begins: afresh; as a match this device rejoined after its
// app stopped in the middle of it, taken up again from the other device's answer; as a
// match whose room refused the rejoin, settled through the backend; or as a recorded match
// watched again, which the screen only shows (engine/watch). The session (or the replay)
// sets it before the scene loads; the match controller takes it once, when it is created.
#include <string>
#include <utility>

namespace Com::Zorvani::Pavrelo {

struct MatchStart {
    enum class Kind { Fresh, Rejoined, RejoinRefused, Watched };

    static inline thread_local Kind next = Kind::Fresh;
    static inline thread_local std::string why;  // RejoinRefused: the room's reason

    // The kind set for this scene (and the reason), leaving Fresh for the next.
    static std::pair<Kind, std::string> Take() {
        auto taken = std::pair(std::exchange(next, Kind::Fresh), std::move(why));
        why.clear();
        return taken;
    }
};

}  // namespace Com::Zorvani::Pavrelo
