#pragma once
// What a build adds to the match screen beyond its board, cards and small panels. The build
// links one implementation of each: the match panels (MatchPanelsPart.cpp) or none
// (NoMatchPanels.cpp), and the app-wide pop-ups (AppPopupsPart.cpp) or none (NoAppPopups.cpp).
#include "runtime/core/Node.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {
class GameController;
class MatchScreenPanels;
}  // namespace Com::Zorvani::Pavrelo

namespace Com::Zorvani::Pavrelo::Scenes {

// The result, pause, start, abandon and quit panels, the top menu and the lower bar, above `hud`.
void AddMatchPanels(Runtime::Node& hud, GameController& gc);
// What the settings panel's back button does.
void WireSettingsBack(Runtime::Node& panel, Runtime::Button& back, GameController& gc);
// The app's overlay with its error pop-up, session-expired panel and progress loader, above
// the match panels.
void AddAppPopups(Runtime::Node& hud, MatchScreenPanels& panels);

}  // namespace Com::Zorvani::Pavrelo::Scenes
