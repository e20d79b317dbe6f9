// The match screen of a build without the match panels: the board, the cards and the small
// panels only; the settings panel's back button pops it out itself.
#include "engine/GameController.h"
#include "scenes/MatchParts.h"

namespace Com::Zorvani::Pavrelo::Scenes {

void AddMatchPanels(Runtime::Node&, GameController&) {}

void WireSettingsBack(Runtime::Node& panel, Runtime::Button& back, GameController& gc) {
    back.onClick.AddListener([&gc, &panel] { gc.StartCoroutine(gc.Animate_Func(&panel, 0)); });
}

void AddAppPopups(Runtime::Node&, MatchScreenPanels&) {}

}  // namespace Com::Zorvani::Pavrelo::Scenes
