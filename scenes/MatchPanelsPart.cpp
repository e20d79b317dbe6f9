// The match screen with its panels.
#include "engine/GameController.h"
#include "panels/InGameSettings.h"
#include "panels/MatchScreenPanels.h"
#include "scenes/LudoArt.h"
#include "scenes/MatchParts.h"
#include "runtime/ui/Sprite.h"

namespace Com::Zorvani::Pavrelo::Scenes {

void AddMatchPanels(Runtime::Node& hud, GameController& gc) {
    MatchScreenPanels& panels = MatchScreenPanels::Create(hud);
    panels.result->BlueCrown = Runtime::Handle<Runtime::Node>(gc.BlueCrown);
    panels.result->GreenCrown = Runtime::Handle<Runtime::Node>(gc.GreenCrown);
    panels.result->screenBlocker = Runtime::Handle<Runtime::Node>(gc.BlackPanel);
    // The result panel in the screen's art: the default picture until a player's own, the crown.
    GameResultStatusPanelView& result = *panels.result;
    result.defaultPicture = Runtime::Resources::Device().Load(LudoArt::DefaultPicture);
    for (auto* image : {result.WinnerImg.Get(), result.LooserImg.Get()})
        if (image) image->sprite = result.defaultPicture;
    if (result.WinnerCrown) result.WinnerCrown->sprite = Runtime::Resources::Device().Load(LudoArt::Crown);
    gc.panels = &panels;
    // The lower bar belongs to the screen below the pop-ups: the blocker dims it with the rest.
    if (panels.lowerBar && gc.BlackPanel) panels.lowerBar->node().SetSiblingIndex(gc.BlackPanel->SiblingIndex());
    AddAppPopups(hud, panels);
}

void WireSettingsBack(Runtime::Node& panel, Runtime::Button& back, GameController&) {
    panel.AddComponent<InGameSettings>().SettingsBack_Btn = Runtime::Handle<Runtime::Button>(&back);
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
