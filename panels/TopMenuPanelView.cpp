#include "panels/TopMenuPanelView.h"

#include "panels/PanelKit.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/ui/PopAnimation.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Ease;
namespace Tween = Runtime::Tween;

Runtime::Handle<TopMenuPanelView>& TopMenuPanelView::instance() {
    static thread_local Runtime::Handle<TopMenuPanelView> current;
    return current;
}

void TopMenuPanelView::Awake() {
    if (!instance()) instance() = Runtime::Handle<TopMenuPanelView>(this);
}

void TopMenuPanelView::Start() {
    if (topBarBtn)
        topBarBtn->onClick.AddListener([this] {
            if (!TopBar) return;
            TopBar->SetActive(true);
            Tween::AnchorPos(*TopBar, {0, -5}, 0.5f).SetEase(Ease::InOutBack);
            topMenuState = TopMenuState::Open;
            topBarBtn->interactable = false;
            topBarBtn->node().SetActive(false);
            StartCoroutine(CloseLater());
        });
    if (ExitPanelBtn) ExitPanelBtn->onClick.AddListener([this] { ToggleExitPanel(); });
    if (ClosePanelBtn) ClosePanelBtn->onClick.AddListener([this] { ToggleExitPanel(); });
    if (ExitBtn)
        ExitBtn->onClick.AddListener([this] {
            if (!QuitPanel) return;
            StartCoroutine(ZVAnimation(QuitPanel, 1));
            QuitPanel->SetActive(true);
        });
    if (moveExhaustedBtn)
        moveExhaustedBtn->onClick.AddListener([this] {
            if (moveExhaustedPanelView) moveExhaustedPanelView->EnableMoveExhaustedPanelView();
        });
}

Runtime::Routine TopMenuPanelView::ZVAnimation(Runtime::Handle<Runtime::Node> panel, int mode) {
    return Runtime::Pop(panel, mode, Runtime::PopStyles::TopMenu);
}

void TopMenuPanelView::ToggleExitPanel() {
    if (ExitPanel) ExitPanel->SetActive(!ExitPanel->ActiveSelf());
}

Runtime::Routine TopMenuPanelView::CloseLater() {
    co_await Runtime::WaitForSeconds(waitTime);
    if (topMenuState != TopMenuState::Open) co_return;
    if (ExitPanel && ExitPanel->ActiveSelf()) ExitPanel->SetActive(false);
    if (TopBar) Tween::AnchorPos(*TopBar, {0, 163}, 0.5f).SetEase(Ease::InOutBack);
    co_await Runtime::WaitForSeconds(0.5f);
    if (TopBar) TopBar->SetActive(false);
    if (topBarBtn) {
        topBarBtn->interactable = true;
        topBarBtn->node().SetActive(true);
    }
    topMenuState = TopMenuState::Close;
}

TopMenuPanelView& TopMenuPanelView::Create(Runtime::Node& hud) {
    using namespace PanelKit;
    Runtime::Node& root = Sized(hud, "TopMenu", {1080, 160}, {0, 880});
    Runtime::Node& tab = Pill(root, "TopBarBtn", "Menu", {0, 0});
    Runtime::Node& bar = Card(root, "TopBar", {1040, 150});
    bar.rect.anchoredPosition = {0, 163};
    Runtime::Node& exitMenu = Pill(bar, "ExitPanelBtn", "Exit", {-300, 0});
    Runtime::Node& info = Pill(bar, "MoveExhaustedBtn", "Lives info", {300, 0});
    Runtime::Node& exitPanel = Card(root, "ExitPanel", {520, 300});
    exitPanel.rect.anchoredPosition = {0, -260};
    Runtime::Node& exit = Pill(exitPanel, "ExitBtn", "Quit match", {0, 60});
    Runtime::Node& close = Pill(exitPanel, "ClosePanelBtn", "Close", {0, -80});
    exitPanel.SetActive(false);
    bar.SetActive(false);
    auto& view = root.AddComponent<TopMenuPanelView>();
    view.TopBar = Runtime::Handle<Runtime::Node>(&bar);
    view.ExitPanel = Runtime::Handle<Runtime::Node>(&exitPanel);
    view.topBarBtn = Runtime::Handle<Runtime::Button>(tab.GetComponent<Runtime::Button>());
    view.ExitPanelBtn = Runtime::Handle<Runtime::Button>(exitMenu.GetComponent<Runtime::Button>());
    view.ClosePanelBtn = Runtime::Handle<Runtime::Button>(close.GetComponent<Runtime::Button>());
    view.ExitBtn = Runtime::Handle<Runtime::Button>(exit.GetComponent<Runtime::Button>());
    view.moveExhaustedBtn = Runtime::Handle<Runtime::Button>(info.GetComponent<Runtime::Button>());
    return view;
}

}  // namespace Com::Zorvani::Pavrelo
