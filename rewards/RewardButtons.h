#pragma once
// Small steps the reward panels share: a button's label alpha, showing a node by handle.
#include <string>

#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/core/Guard.h"

namespace Com::Zorvani::Pavrelo::RewardUi {

// The button's own label: the first text below it.
inline Runtime::Text* LabelOf(Runtime::Button* button) {
    return button ? button->node().GetComponentInChildren<Runtime::Text>(true) : nullptr;
}

// Interactable or not, with the label white at the given alpha (0 to 255).
inline void SetButton(Runtime::Handle<Runtime::Button>& handle, bool interactable, int alpha) {
    Runtime::Button* button = handle.Get();
    LUDO_GUARD(button);
    button->interactable = interactable;
    if (Runtime::Text* label = LabelOf(button)) label->color = {1, 1, 1, float(alpha) / 255.f};
}

inline void SetInteractable(Runtime::Handle<Runtime::Button>& handle, bool interactable) {
    if (auto* b = handle.Get()) b->interactable = interactable;
}

inline void Show(const Runtime::Handle<Runtime::Node>& node, bool shown) {
    if (auto* n = node.Get()) n->SetActive(shown);
}

inline bool Shown(const Runtime::Handle<Runtime::Node>& node) { return node && node->ActiveSelf(); }

inline void Write(const Runtime::Handle<Runtime::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

inline std::string Read(const Runtime::Handle<Runtime::Text>& text) { return text ? text->text : std::string(); }

}  // namespace Com::Zorvani::Pavrelo::RewardUi
