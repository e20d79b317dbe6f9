/*
 * Creates child nodes under a given parent and returns a reference to the node or component just
 * made, so the caller can go on adjusting or wiring it. Text and buttons take their position and
 * size through Place, and a button is put together from the image and text helpers before its
 * Button component is added.
 */
#pragma once
// Small helpers the match scene's builders share: a placed node, an image, a text line.
#include <string>

#include "runtime/core/Math.h"
#include "runtime/core/Node.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo::Scenes {

inline Runtime::Node& Place(Runtime::Node& parent, const std::string& name, Runtime::Vector2 pos, Runtime::Vector2 size) {
    Runtime::Node& n = parent.CreateChild(name);
    n.rect.anchoredPosition = pos;
    n.rect.sizeDelta = size;
    return n;
}

// Taps pass through by default: raycastTarget follows catchesTaps, so a decorative image laid over
// a button does not take its taps.
inline Runtime::Image& AddImage(Runtime::Node& n, const std::string& sprite, Runtime::Color color,
                                bool catchesTaps = false) {
    auto& img = n.AddComponent<Runtime::Image>();
    img.SetSprite(sprite);
    img.color = color;
    img.raycastTarget = catchesTaps;
    return img;
}

inline Runtime::Text& AddText(Runtime::Node& parent, const std::string& name, Runtime::Vector2 pos, Runtime::Vector2 size,
                              const std::string& text, int fontSize, Runtime::Color color = Runtime::Color::White()) {
    Runtime::Node& n = Place(parent, name, pos, size);
    auto& t = n.AddComponent<Runtime::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

// A button: `sprite` tinted `color` with a centred caption.
inline Runtime::Button& AddButton(Runtime::Node& parent, const std::string& name, Runtime::Vector2 pos,
                                  Runtime::Vector2 size, const std::string& sprite, Runtime::Color color,
                                  const std::string& caption, int fontSize) {
    Runtime::Node& n = Place(parent, name, pos, size);
    AddImage(n, sprite, color, true);
    // The caption is a child with the button's own size and no offset, which keeps it centred
    // wherever the button is placed.
    AddText(n, "Caption", {}, size, caption, fontSize).bold = true;
    return n.AddComponent<Runtime::Button>();
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
