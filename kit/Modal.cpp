/*
 * Keeps a per-device list of enabled modals in opening order and works out from it which of them
 * are drawn. Enabling a panel moves it to the end, disabling or destroying it takes it out, and
 * the first two then rearrange the panels still listed.
 */
#include "kit/Modal.h"

#include <algorithm>

#include "runtime/core/DeviceState.h"
#include "runtime/ui/CanvasGroup.h"

namespace Com::Zorvani::Pavrelo::Kit {

using Runtime::Handle;
using Runtime::Node;

std::vector<Handle<ModalPanel>>& ModalPanel::Open() {
    static Runtime::DeviceValue<std::vector<Handle<ModalPanel>>> open;
    return open;
}

void ModalPanel::Awake() {
    auto& group = node().AddComponent<Runtime::CanvasGroup>();
    cover_ = Handle<Runtime::CanvasGroup>(&group);
}

void ModalPanel::OnEnable() {
    auto& open = Open();
    // Dropping its own entry first keeps one entry per panel and puts a reopened panel last.
    std::erase_if(open, [this](const Handle<ModalPanel>& m) { return !m || m.Get() == this; });
    open.emplace_back(this);
    Arrange();
}

void ModalPanel::OnDisable() {
    // Uncovered here because Arrange no longer reaches the panel once it is off the list.
    Cover(false);
    std::erase_if(Open(), [this](const Handle<ModalPanel>& m) { return !m || m.Get() == this; });
    Arrange();
}

void ModalPanel::OnDestroy() {
    std::erase_if(Open(), [this](const Handle<ModalPanel>& m) { return !m || m.Get() == this; });
}

// A modal is covered while one opened after it is not inside it.
void ModalPanel::Arrange() {
    auto& open = Open();
    std::erase_if(open, [](const Handle<ModalPanel>& m) { return !m; });
    // With A, then B, then C inside B: B covers A, C leaves B visible, and the last entry is never
    // covered.
    for (std::size_t i = 0; i < open.size(); ++i) {
        bool covered = false;
        for (std::size_t j = i + 1; j < open.size() && !covered; ++j)
            covered = !open[j]->node().IsDescendantOf(&open[i]->node());
        open[i]->Cover(covered);
    }
}

void ModalPanel::Cover(bool covered) {
    covered_ = covered;
    if (auto* group = cover_.Get()) {
        group->alpha = covered ? 0.f : 1.f;
        group->interactable = !covered;
        group->blocksRaycasts = !covered;
    }
}

void MakeModal(Node& panel) {
    if (!panel.GetComponent<ModalPanel>()) panel.AddComponent<ModalPanel>();
}

}  // namespace Com::Zorvani::Pavrelo::Kit
