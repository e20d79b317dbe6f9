#pragma once
#include <string>

#include "runtime/core/Math.h"
#include "runtime/core/Node.h"

// Procedural art shared by the account panels: a dimming backdrop over the whole screen, a
// rounded card, a title bar, a text line and a pill-shaped button.
namespace Com::Zorvani::Pavrelo::PanelArt {

Runtime::Node& Backdrop(Runtime::Node& parent, const std::string& name);
// A card; with a title bar at its top when `titleBar` is set.
Runtime::Node& Card(Runtime::Node& parent, Runtime::Vector2 size, bool titleBar);
Runtime::Node& Label(Runtime::Node& parent, const std::string& name, Runtime::Vector2 size, Runtime::Vector2 position,
                     int fontSize, bool bold);
// A node with an Image (the pill) and a Button, and its caption below it.
Runtime::Node& PillButton(Runtime::Node& parent, const std::string& name, const std::string& caption,
                          Runtime::Vector2 position);

}  // namespace Com::Zorvani::Pavrelo::PanelArt
