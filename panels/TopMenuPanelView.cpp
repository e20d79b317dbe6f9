/*
 * Runs the match's sliding menu bar: a tap on the tab brings the bar down and starts a timed
 * routine that takes it back up, and the tab stays hidden for as long as the bar is out. Create
 * wires the parts it builds itself, while QuitPanel and moveExhaustedPanelView must be assigned
 * before their buttons are tapped.
 */
#include "panels/TopMenuPanelView.h"

#include "kit/Kit.h"
#include "runtime/core/DeviceState.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/ui/PopAnimation.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Ease;
namespace Tween = Runtime::Tween;

Runtime::Handle<TopMenuPanelView>& TopMenuPanelView::instance() {
    static Runtime::DeviceValue<Runtime::Handle<TopMenuPanelView>> current;
    return current;
}

void TopMenuPanelView::Awake() {
    // The first menu to wake takes the shared handle; one that wakes while it is set leaves it
    // alone.
    if (!instance()) instance() = Runtime::Handle<TopMenuPanelView>(this);
}

void TopMenuPanelView::Start() {
    topBarBtn->onClick.AddListener([this] {
        TopBar->SetActive(true);
        Tween::AnchorPos(*TopBar, {0, -5}, 0.5f).SetEase(Ease::InOutBack);
        topMenuState = TopMenuState::Open;
        // With the tab locked and hidden, a second tap cannot start another CloseLater while this
        // one is waiting.
        topBarBtn->interactable = false;
        topBarBtn->node().SetActive(false);
        StartCoroutine(CloseLater());
    });
    ExitPanelBtn->onClick.AddListener([this] { ToggleExitPanel(); });
    ClosePanelBtn->onClick.AddListener([this] { ToggleExitPanel(); });
    ExitBtn->onClick.AddListener([this] {
        // The routine runs on this menu and not on the panel, so it can be started before the
        // panel is shown.
        StartCoroutine(ZVAnimation(QuitPanel, 1));
        QuitPanel->SetActive(true);
    });
    moveExhaustedBtn->onClick.AddListener([this] { moveExhaustedPanelView->EnableMoveExhaustedPanelView(); });
}

Runtime::Routine TopMenuPanelView::ZVAnimation(Runtime::Handle<Runtime::Node> panel, int mode) {
    return Runtime::Pop(panel, mode, Runtime::PopStyles::TopMenu);
}

void TopMenuPanelView::ToggleExitPanel() { ExitPanel->SetActive(!ExitPanel->ActiveSelf()); }

Runtime::Routine TopMenuPanelView::CloseLater() {
    // The wait counts from the tap, so it includes the 0.5 s slide down: with waitTime 4 the bar
    // starts back at 4 s and is hidden at 4.5 s.
    co_await Runtime::WaitForSeconds(waitTime);
    if (topMenuState != TopMenuState::Open) co_return;
    // The exit panel hangs under the menu's root, not under the bar, so hiding the bar would leave
    // it open.
    if (ExitPanel->ActiveSelf()) ExitPanel->SetActive(false);
    Tween::AnchorPos(*TopBar, {0, 163}, 0.5f).SetEase(Ease::InOutBack);
    // As long as the slide up, so the bar is not switched off halfway.
    co_await Runtime::WaitForSeconds(0.5f);
    TopBar->SetActive(false);
    topBarBtn->interactable = true;
    topBarBtn->node().SetActive(true);
    topMenuState = TopMenuState::Close;
}

TopMenuPanelView& TopMenuPanelView::Create(Runtime::Node& hud) {
    Runtime::Node& root = Kit::Group(hud, "TopMenu", {{0, 880}, {1080, 160}});
    auto tab = Kit::Button(root, "topBarBtn", "Menu");
    auto bar = Kit::Panel(root, "TopBar", {.size = {1040, 150}, .at = {0, 163}});
    auto exitMenu = Kit::Button(bar.node, "ExitPanelBtn", "Exit", {-300, 0});
    auto info = Kit::Button(bar.node, "moveExhaustedBtn", "Lives info", {300, 0});
    auto exitPanel = Kit::Panel(root, "ExitPanel", {.size = {520, 300}, .at = {0, -260}});
    auto exit = Kit::Button(exitPanel.node, "ExitBtn", "Quit match", {-40, -20}, Kit::PlainButton(Kit::Style().colour.stop, {320, 110}));
    auto close = Kit::CloseButton(exitPanel.node, "ClosePanelBtn", {520, 300});
    auto& view = root.AddComponent<TopMenuPanelView>();
    view.TopBar = bar;
    view.ExitPanel = exitPanel;
    view.topBarBtn = tab;
    view.ExitPanelBtn = exitMenu;
    view.ClosePanelBtn = close;
    view.ExitBtn = exit;
    view.moveExhaustedBtn = info;
    return view;
}

}  // namespace Com::Zorvani::Pavrelo
