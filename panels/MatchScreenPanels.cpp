#include "panels/MatchScreenPanels.h"

#include "panels/PanelKit.h"
#include "runtime/platform/Log.h"

namespace Com::Zorvani::Pavrelo {

namespace {

template <class View>
View& Small(Runtime::Node& hud, const std::string& name, const std::string& title, const std::string& message,
            Runtime::Node*& backdrop) {
    using namespace PanelKit;
    backdrop = &Backdrop(hud, name + "Backdrop");
    backdrop->SetActive(false);
    Runtime::Node& card = Card(hud, name, {820, 560});
    Label(card, "Title", {720, 100}, {0, 190}, title, 52);
    Label(card, "Message", {720, 200}, {0, 30}, message, 40);
    card.SetActive(false);
    auto& view = card.AddComponent<View>();
    view.blackPanel = Runtime::Handle<Runtime::Node>(backdrop);
    return view;
}

}  // namespace

MatchScreenPanels& MatchScreenPanels::Create(Runtime::Node& hud) {
    using namespace PanelKit;
    Runtime::Node* backdrop = nullptr;
    auto& panels = hud.AddComponent<MatchScreenPanels>();

    TopMenuPanelView& menu = TopMenuPanelView::Create(hud);
    panels.topMenu = Runtime::Handle<TopMenuPanelView>(&menu);

    Runtime::Node& sky = Sized(hud, "Fireworks", {1080, 1920}, {0, 0});
    for (int i = 0; i < 5; ++i)
        Picture(sky, "Effect" + std::to_string(i), {120, 120}, {-400.0f + 200 * i, 600.0f - 90 * (i % 2)},
                Runtime::Color::Hex(i % 2 ? 0xf2c94c : 0xeb5757));
    sky.SetActive(false);
    panels.fireworks = Runtime::Handle<Runtime::Node>(&sky);

    auto& start = Small<AppMinimisePanelView>(hud, "StartPanel", "Get ready", "The match starts in a moment", backdrop);
    panels.start = Runtime::Handle<AppMinimisePanelView>(&start);

    auto& pause = Small<GamePausePanelView>(hud, "PausePanel", "Opponent away", "Waiting for your opponent", backdrop);
    Runtime::Node& timer = Label(pause.node(), "Timer", {400, 90}, {0, -150}, "00:60", 56);
    pause.timerText = Runtime::Handle<Runtime::Text>(timer.GetComponent<Runtime::Text>());
    pause.minimiseAppPanel = panels.start;
    panels.pause = Runtime::Handle<GamePausePanelView>(&pause);

    auto& quit = Small<GameQuitPanelView>(hud, "QuitPanel", "Quit", "Leave the match? You will lose it.", backdrop);
    Runtime::Node& yes = Pill(quit.node(), "YesQuit_Btn", "Yes", {-200, -190});
    Runtime::Node& no = Pill(quit.node(), "NoQuit_Btn", "No", {200, -190});
    quit.YesQuit_Btn = Runtime::Handle<Runtime::Button>(yes.GetComponent<Runtime::Button>());
    quit.NoQuit_Btn = Runtime::Handle<Runtime::Button>(no.GetComponent<Runtime::Button>());
    panels.quit = Runtime::Handle<GameQuitPanelView>(&quit);
    menu.QuitPanel = Runtime::Handle<Runtime::Node>(&quit.node());

    auto& result = GameResultStatusPanelView::Create(hud);
    result.gamePausePanelView = panels.pause;
    result.showProgressLoader = [&panels] { panels.ShowProgressLoader(true); };
    panels.result = Runtime::Handle<GameResultStatusPanelView>(&result);

    auto& abandon = Small<GameAbandonPanelView>(hud, "AbandonPanel", "Match abandoned",
                                                "This contest was cancelled", backdrop);
    Runtime::Node& ok = Pill(abandon.node(), "OkBtn", "OK", {0, -190});
    abandon.okBtn = Runtime::Handle<Runtime::Button>(ok.GetComponent<Runtime::Button>());
    abandon.pausePanel = panels.pause;
    abandon.appPausePanelView = panels.start;
    panels.abandon = Runtime::Handle<GameAbandonPanelView>(&abandon);
    return panels;
}

void MatchScreenPanels::EnableResultPanel(GameResultState state, const std::string& reason) {
    if (result) result->EnableResultPanel(state, reason);
}
void MatchScreenPanels::ChangeLostReason(const std::string& text) {
    if (result) result->ChangeLostReason(text);
}
void MatchScreenPanels::DisableResultPanel() {
    if (result) result->DisableResultPanel();
}
void MatchScreenPanels::ShowStillSending(bool on) {
    if (result) result->ShowStillSending(on);
}
void MatchScreenPanels::EnableGameAbandonPanel() {
    if (abandon) abandon->EnableGameAbandonPanel();
}
void MatchScreenPanels::StartPauseTimer() {
    if (pause) pause->StartPauseTimer();
}
void MatchScreenPanels::UpdatePauseTimer(float seconds) {
    if (pause) pause->UpdatePauseTimer(seconds);
}
void MatchScreenPanels::DisablePauseTimer() {
    if (pause) pause->DisablePauseTimer();
}
void MatchScreenPanels::ShowErrorPopup(const std::string& message, const std::string& header) {
    if (errorPopup) errorPopup(message, header);
    else Runtime::Log::Error(header + ": " + message);
}
void MatchScreenPanels::ShowSessionExpired(const std::string& message) {
    if (sessionExpired) sessionExpired(message);
    else Runtime::Log::Error("session expired: " + message);
}
void MatchScreenPanels::ShowProgressLoader(bool on) {
    if (progressLoader) progressLoader(on);
}

void MatchScreenPanels::EnableAppMinisePanel() {
    if (start) start->EnableAppMinisePanel();
}

// The effects show for the fireworks' whole run, then go.
void MatchScreenPanels::StartFireworks() {
    if (!fireworks) return;
    fireworks->SetActive(true);
    Invoke("fireworks", [this] {
        if (fireworks) fireworks->SetActive(false);
    }, FireworksSeconds);
}

}  // namespace Com::Zorvani::Pavrelo
