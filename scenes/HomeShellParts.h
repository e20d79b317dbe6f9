#pragma once
// The builders "HomeScene"'s home shell is made of, and the few helpers they share on top
// of the panel kit.
#include <functional>
#include <string>

#include "home/HomeScript.h"
#include "home/UIManagerHomeScreen.h"
#include "kit/Kit.h"
#include "runtime/core/Node.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo::Scenes::HomeParts {

// A button face: the kit's green pill for the going-on buttons, its plain shape in the
// tint otherwise.
Kit::ButtonStyle Face(Runtime::Color tint, Runtime::Vector2 size, int fontSize = Kit::Style().type.button);
// A round button with an icon (or a glyph when `icon` is empty) and a caption below it.
Kit::ButtonPart IconButton(Runtime::Node& parent, const std::string& name, Runtime::Vector2 at, const std::string& icon,
                           const std::string& glyph, const std::string& caption);
void OnClick(Runtime::Button& button, std::function<void()> fn);
// Opens a panel the home script holds over its backdrop, when the scene has that panel.
void OpenOver(Runtime::Handle<HomeScript> home, Runtime::Handle<Runtime::Node> HomeScript::*panel);
// Closes such a panel and its backdrop.
void CloseOver(Runtime::Handle<HomeScript> home, Runtime::Handle<Runtime::Node> HomeScript::*panel);

// The panels, each built under `layer` and wired to the home script and screen.
void BuildProfilePanel(Runtime::Node& layer, HomeScript& home, UIManagerHomeScreen& screen);
void BuildSettingsPanel(Runtime::Node& layer, HomeScript& home);
void BuildLoginBonusPanel(Runtime::Node& layer, UIManagerHomeScreen& screen);
void BuildBlockedPanel(Runtime::Node& layer, HomeScript& home, UIManagerHomeScreen& screen);
// The notice that the opponent left the room; the online session shows and hides it.
void BuildLeaveGamePanel(Runtime::Node& layer, HomeScript& home);
void BuildRewardPopUps(Runtime::Node& layer, HomeScript& home);
void BuildTutorial(Runtime::Node& layer);

}  // namespace Com::Zorvani::Pavrelo::Scenes::HomeParts
