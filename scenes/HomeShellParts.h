#pragma once
// The builders "HomeScene"'s home shell is made of, and the small helpers they share.
#include <functional>
#include <string>

#include "home/HomeScript.h"
#include "home/UIManagerHomeScreen.h"
#include "runtime/core/Node.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo::Scenes::HomeParts {

// A node covering its whole parent.
Runtime::Node& Stretch(Runtime::Node& parent, const std::string& name);
Runtime::Text& Caption(Runtime::Node& parent, const std::string& name, Runtime::Vector2 pos, Runtime::Vector2 size,
                       const std::string& text, int fontSize, Runtime::Color color = Runtime::Color::White());
// A pill button tinted `color` with its caption.
Runtime::Button& PillButton(Runtime::Node& parent, const std::string& name, Runtime::Vector2 pos, Runtime::Vector2 size,
                            Runtime::Color color, const std::string& caption, int fontSize);
// A round button with an icon sprite (or a glyph when `icon` is empty) and a caption below.
Runtime::Button& IconButton(Runtime::Node& parent, const std::string& name, Runtime::Vector2 pos, const std::string& icon,
                            const std::string& glyph, const std::string& caption, Runtime::Color color);
// A panel card at scale 0, hidden, ready to pop in.
Runtime::Node& PopCard(Runtime::Node& parent, const std::string& name, Runtime::Vector2 size);
void OnClick(Runtime::Button& button, std::function<void()> fn);

// The panels, each built under `layer` and wired to the home script and screen.
void BuildProfilePanel(Runtime::Node& layer, HomeScript& home, UIManagerHomeScreen& screen);
void BuildSettingsPanel(Runtime::Node& layer, HomeScript& home);
void BuildLoginBonusPanel(Runtime::Node& layer, UIManagerHomeScreen& screen);
void BuildBlockedPanel(Runtime::Node& layer, HomeScript& home, UIManagerHomeScreen& screen);
void BuildRewardPopUps(Runtime::Node& layer, HomeScript& home);
void BuildTutorial(Runtime::Node& layer);

}  // namespace Com::Zorvani::Pavrelo::Scenes::HomeParts
