// The match screen with its panels.
#include "engine/GameController.h"
#include "panels/InGameSettings.h"
#include "panels/MatchScreenPanels.h"
#include "scenes/MatchParts.h"

namespace Com::Zorvani::Pavrelo::Scenes {

void AddMatchPanels(Runtime::Node& hud, GameController& gc) {
    MatchScreenPanels& panels = MatchScreenPanels::Create(hud);
    panels.result->BlueCrown = Runtime::Handle<Runtime::Node>(gc.BlueCrown);
    panels.result->GreenCrown = Runtime::Handle<Runtime::Node>(gc.GreenCrown);
    gc.panels = &panels;
    AddAppPopups(hud, panels);
}

void WireSettingsBack(Runtime::Node& panel, Runtime::Button& back, GameController&) {
    panel.AddComponent<InGameSettings>().SettingsBack_Btn = Runtime::Handle<Runtime::Button>(&back);
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
