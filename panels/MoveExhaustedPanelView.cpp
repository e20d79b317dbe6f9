/*
 * Builds the lives card and pops it in on request and out when its back button is tapped. Both
 * directions share one routine: mode 1 brings the card in, mode 0 takes it away.
 */
#include "panels/MoveExhaustedPanelView.h"

#include "kit/Kit.h"
#include "kit/Modal.h"
#include "runtime/ui/PopAnimation.h"

namespace Com::Zorvani::Pavrelo {

void MoveExhaustedPanelView::Start() {
    backBtn->onClick.AddListener([this] { StartCoroutine(Pop(0)); });
}

void MoveExhaustedPanelView::EnableMoveExhaustedPanelView() {
    // The node has to be active first, since a behaviour's coroutine needs its object shown.
    node().SetActive(true);
    StartCoroutine(Pop(1));
}

// Pops in and shows the backdrop; pops out over 0.2 s, then hides the panel and the backdrop.
Runtime::Routine MoveExhaustedPanelView::Pop(int mode) {
    return Runtime::Pop(Runtime::Handle<Runtime::Node>(&node()), mode, Runtime::PopStyles::GamePlay, blackPanel);
}

MoveExhaustedPanelView& MoveExhaustedPanelView::Create(Runtime::Node& parent, Runtime::Handle<Runtime::Node> backdrop) {
    auto panel = Kit::Panel(parent, "MoveExhaustedPanel", Kit::InfoCard(Title, InfoText, "backBtn"));
    Kit::MakeModal(panel.node);
    auto& view = panel.node.AddComponent<MoveExhaustedPanelView>();
    view.backBtn = panel.close;
    view.blackPanel = backdrop;
    return view;
}

}  // namespace Com::Zorvani::Pavrelo
