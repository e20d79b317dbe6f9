/*
 * Shows and hides one loading panel through a handle kept per thread. Create builds the nodes with
 * the panel hidden, Awake registers the component, and the static Show and Hide reach it through
 * that handle, doing nothing when no loader is alive.
 */
#include "backend/ui/ProgressLoading.h"

#include "runtime/ui/Graphic.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Handle<ProgressLoading>& ProgressLoading::instance() {
    static thread_local Runtime::Handle<ProgressLoading> current;
    return current;
}

// A loader that awakes later replaces the earlier one as the target of Show and Hide.
void ProgressLoading::Awake() { instance() = Runtime::Handle<ProgressLoading>(this); }

void ProgressLoading::ShowProgressLoader() {
    if (IsDestroyed() || IsPendingDestroy()) return;
    if (auto* panel = loaderPanel.Get()) panel->SetActive(true);
}

void ProgressLoading::HideProgressLoader() {
    if (IsDestroyed() || IsPendingDestroy()) return;
    if (auto* panel = loaderPanel.Get()) panel->SetActive(false);
}

// Calls are not counted: after two Show calls a single Hide already takes the panel away.
void ProgressLoading::Show() {
    if (auto* loader = instance().Get()) loader->ShowProgressLoader();
}

void ProgressLoading::Hide() {
    if (auto* loader = instance().Get()) loader->HideProgressLoader();
}

ProgressLoading& ProgressLoading::Create(Runtime::Node& parent) {
    auto stretch = [](Runtime::Node& n) {
        n.rect.anchorMin = {0, 0};
        n.rect.anchorMax = {1, 1};
        n.rect.sizeDelta = {0, 0};
    };
    Runtime::Node& root = parent.CreateChild("ProgressLoading");
    stretch(root);
    Runtime::Node& panel = root.CreateChild("LoaderPanel");
    stretch(panel);
    auto& dim = panel.AddComponent<Runtime::Image>();
    dim.color = Runtime::Color{0, 0, 0, 0.6f};
    dim.raycastTarget = true;  // swallows taps meant for the screen below
    Runtime::Node& label = panel.CreateChild("Label");
    label.rect.sizeDelta = {600, 120};
    auto& text = label.AddComponent<Runtime::Text>();
    text.text = "Loading...";
    text.fontSize = 56;
    panel.SetActive(false);
    // The component sits on the root, not on the panel it switches, so hiding the panel leaves the
    // loader's own node active.
    auto& loader = root.AddComponent<ProgressLoading>();
    loader.loaderPanel = Runtime::Handle<Runtime::Node>(&panel);
    return loader;
}

}  // namespace Com::Zorvani::Pavrelo
