#pragma once
// The match scene "ZorvaniLudo": the board, tokens and yards, both dice, the timer rings,
// life icons, turn indicator, corner highlights, capture labels and the notices, wired to
// the match controller.
#include <memory>

#include "runtime/core/Node.h"

namespace Com::Zorvani::Pavrelo::Scenes {

inline constexpr const char* ZorvaniLudo = "ZorvaniLudo";

std::unique_ptr<Runtime::Node> BuildZorvaniLudo();
// Registers the builder under the scene's name (once per process).
void RegisterMatchScene();

}  // namespace Com::Zorvani::Pavrelo::Scenes
