#pragma once
// The match panels' art, drawn in code: a dimming backdrop, a card, a text line, an image
// and a pill button.
#include <string>

#include "runtime/core/Math.h"
#include "runtime/core/Node.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo::PanelKit {

Runtime::Node& Sized(Runtime::Node& parent, const std::string& name, Runtime::Vector2 size, Runtime::Vector2 position);
// Covers the whole parent and takes every tap while shown.
Runtime::Node& Backdrop(Runtime::Node& parent, const std::string& name);
Runtime::Node& Card(Runtime::Node& parent, const std::string& name, Runtime::Vector2 size);
Runtime::Node& Label(Runtime::Node& parent, const std::string& name, Runtime::Vector2 size, Runtime::Vector2 position,
                     const std::string& text, int fontSize);
Runtime::Node& Picture(Runtime::Node& parent, const std::string& name, Runtime::Vector2 size, Runtime::Vector2 position,
                       Runtime::Color color);
Runtime::Node& Pill(Runtime::Node& parent, const std::string& name, const std::string& caption, Runtime::Vector2 position);
// A pill of another size, its caption fitted to it.
Runtime::Node& Pill(Runtime::Node& parent, const std::string& name, const std::string& caption, Runtime::Vector2 position,
                    Runtime::Vector2 size, int fontSize);
// A hidden information card at scale 0, ready to pop in: a title, a text and a back button.
struct InfoCardParts {
    Runtime::Node& card;
    Runtime::Button& back;
};
InfoCardParts InfoCard(Runtime::Node& parent, const std::string& name, const std::string& title,
                        const std::string& text, const std::string& backName);

}  // namespace Com::Zorvani::Pavrelo::PanelKit
