#pragma once
// The bar of a watched match, over the match scene: at the top the record and the verdict,
// the entry last shown (its number, the server's time, who sent it and what it says) and the
// state of the replay; at the bottom the record's track (a tap jumps there) and the buttons:
// to the start, the previous turn, a step back, play or pause, a step on, the next turn, to
// the end. Under it a shield takes every other tap: the match screen below is only watched.
#include "runtime/core/Node.h"

namespace Com::Zorvani::Pavrelo::Replay {
class MatchWatcher;
}

namespace Com::Zorvani::Pavrelo::Scenes {

// Builds the bar under `parent` (the persistent root), with the watcher that drives it.
Replay::MatchWatcher& BuildReplayBar(Runtime::Node& parent);

}  // namespace Com::Zorvani::Pavrelo::Scenes
