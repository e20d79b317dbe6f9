/*
 * Switches a dimmed, tap-blocking loading panel on and off. Show has the overlay built when no
 * loader is registered, while Hide acts only on an existing one. Calls are not counted: after two
 * Shows a single Hide clears the panel, even if the other caller is still waiting.
 */
#include "ui/ProgressLoading.h"

#include "kit/Kit.h"
#include "runtime/core/DeviceState.h"
#include "runtime/ui/Graphic.h"
#include "ui/Overlay.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Handle<ProgressLoading>& ProgressLoading::instance() {
    static Runtime::DeviceValue<Runtime::Handle<ProgressLoading>> current;
    return current;
}

// The newest loader takes over here, unlike Notices and LogoutUserPanelView, where the first one
// stays registered while it exists.
void ProgressLoading::Awake() { instance() = Runtime::Handle<ProgressLoading>(this); }

void ProgressLoading::ShowProgressLoader() {
    if (IsDestroyed() || IsPendingDestroy()) return;
    if (auto* panel = loaderPanel.Get()) panel->SetActive(true);
}

void ProgressLoading::HideProgressLoader() {
    if (IsDestroyed() || IsPendingDestroy()) return;
    if (auto* panel = loaderPanel.Get()) panel->SetActive(false);
}

void ProgressLoading::Show() {
    if (!instance()) Overlay::Device();
    if (auto* loader = instance().Get()) loader->ShowProgressLoader();
}

// Builds nothing: with no loader there is nothing to hide.
void ProgressLoading::Hide() {
    if (auto* loader = instance().Get()) loader->HideProgressLoader();
}

ProgressLoading& ProgressLoading::Create(Runtime::Node& parent) {
    Runtime::Node& root = Kit::Fill(parent, "ProgressLoading");
    // The panel is a child of the component's node, so switching it off leaves the node that
    // carries ProgressLoading active.
    Runtime::Node& panel = Kit::Fill(root, "loaderPanel");
    Kit::Face(panel, "", {{0, 0, 0, 0.6f}, true});  // swallows taps meant for the screen below
    // On a card of its own: its words never lie over the words of the panel below.
    auto card = Kit::Image(panel, "Card", Kit::Art::PopUp, {{}, {460, 340}}, {.catchesTaps = true});
    Kit::ProgressRing(card.node, "Ring", {{0, 50}, {130, 130}});
    Kit::Text(card.node, "Label", "Loading...", {{0, -95}, {400, 80}}, {Kit::Style().type.body});
    // Starts hidden; ShowProgressLoader switches on this one node, and the card, ring and label
    // come with it.
    panel.SetActive(false);
    auto& loader = root.AddComponent<ProgressLoading>();
    loader.loaderPanel = Runtime::Handle<Runtime::Node>(&panel);
    return loader;
}

}  // namespace Com::Zorvani::Pavrelo
