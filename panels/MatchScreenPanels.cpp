/*
 * Builds the panels of the match screen under one hud and is the single place the match calls to
 * show them. Create makes them in stacking order, later ones above earlier ones, and wires those
 * that need each other. Most other methods pass a call on to one panel and drop it if that panel's
 * handle is empty. Error pop-ups, session expiry and the progress loader belong to the app and go
 * through callbacks. Start runs the timed exit, and the fireworks are hidden again by a delayed
 * call.
 */
#include "panels/MatchScreenPanels.h"

#include "engine/GameConstants.h"
#include "kit/Kit.h"
#include "kit/Modal.h"
#include "runtime/platform/Log.h"
#include "runtime/core/Guard.h"

namespace Com::Zorvani::Pavrelo {

namespace {

// A panel in the middle of the screen, or a banner at its top that leaves the board readable
// under a lighter backdrop (the waiting panels: nothing on the board needs hiding).
enum class Place { Middle, Banner };

// Builds a titled modal panel with its own backdrop and puts a View on it. View needs a blackPanel
// handle, which is set here. The new backdrop is also handed back through the reference parameter.
template <class View>
View& Small(Runtime::Node& hud, const std::string& name, const std::string& title, const std::string& message,
            Runtime::Node*& backdrop, Place place = Place::Middle) {
    const bool banner = place == Place::Banner;
    // A banner is 330 high around y 680, so it covers 515 to 845 and leaves the middle of the
    // screen free; the other form is 820 by 560 around the centre.
    auto panel = Kit::Panel(hud, name,
                            {.size = banner ? Runtime::Vector2{900, 330} : Runtime::Vector2{820, 560},
                             .at = banner ? Runtime::Vector2{0, 680} : Runtime::Vector2{},
                             .title = title,
                             .titleBox = Kit::Box{{0, banner ? 105.f : 190.f}, {720, 90}},
                             .message = message,
                             .messageBox = Kit::Box{{0, banner ? 20.f : 30.f}, {800, banner ? 80.f : 200.f}},
                             .backdrop = Kit::PanelStyle::Backdrop::Behind});
    backdrop = panel.backdrop;
    Kit::MakeModal(panel.node);
    // The banner's backdrop is recoloured only if it carries an image.
    if (banner)
        if (auto* dim = backdrop->GetComponent<Runtime::Image>()) dim->color = Kit::Style().colour.lightDim;
    auto& view = panel.node.AddComponent<View>();
    view.blackPanel = Runtime::Handle<Runtime::Node>(backdrop);
    return view;
}

}  // namespace

MatchScreenPanels& MatchScreenPanels::Create(Runtime::Node& hud) {
    // Scratch for Small, which overwrites it on each call; every view keeps its own handle, so one
    // variable serves all the panels.
    Runtime::Node* backdrop = nullptr;
    auto& panels = hud.AddComponent<MatchScreenPanels>();

    // The timed exit sits in the top corner, under the top bar while that is open; the bars
    // next, the pop-up backdrop over them, and the pop-ups they open above it.
    BackBtnFunc& exit = BackBtnFunc::Create(hud, {-440, 880}, nullptr);
    // Hidden until Start decides whether this client gets the timed exit.
    exit.node().SetActive(false);
    panels.exitButton = Runtime::Handle<BackBtnFunc>(&exit);
    TopMenuPanelView& menu = TopMenuPanelView::Create(hud);
    panels.topMenu = Runtime::Handle<TopMenuPanelView>(&menu);
    GamePlayLowerPanelView& lower = GamePlayLowerPanelView::Create(hud);
    panels.lowerBar = Runtime::Handle<GamePlayLowerPanelView>(&lower);
    // The balances are built inside the lower bar, so they move and hide with it.
    panels.balances = Runtime::Handle<GamePlayScreenController>(&GamePlayScreenController::Create(lower.node()));
    // Has to come after the bars and before the help and move panels: its backdrop must cover the
    // former and lie under the latter.
    GenericAnimationGamePlay& pop = GenericAnimationGamePlay::Create(hud);
    panels.popAnimation = Runtime::Handle<GenericAnimationGamePlay>(&pop);
    lower.CreateHelpPanel(hud);
    // Shares the pop animation's backdrop instead of bringing its own, unlike the panels made by
    // Small.
    MoveExhaustedPanelView& moves = MoveExhaustedPanelView::Create(hud, pop.blackPanel);
    panels.moveExhausted = Runtime::Handle<MoveExhaustedPanelView>(&moves);
    menu.moveExhaustedPanelView = panels.moveExhausted;

    auto& start = Small<AppMinimisePanelView>(hud, "StartPanel", "Get ready", "The match starts in a moment", backdrop,
                                              Place::Banner);
    panels.start = Runtime::Handle<AppMinimisePanelView>(&start);

    auto& pause = Small<GamePausePanelView>(hud, "PausePanel", "Opponent away", "Waiting for your opponent", backdrop,
                                           Place::Banner);
    pause.timerText = Kit::Text(pause.node(), "timerText", "00:60", {{0, -90}, {400, 80}}, {56, true, Kit::Style().colour.accent});
    // The start panel is wired into the pause panel here and the abandon panel below, so it has to
    // be built before both.
    pause.minimiseAppPanel = panels.start;
    panels.pause = Runtime::Handle<GamePausePanelView>(&pause);

    auto& quit = Small<GameQuitPanelView>(hud, "QuitPanel", "Quit", "Leave the match? You will lose it.", backdrop);
    quit.node().rect.localScale = {0, 0, 1};  // both of its openers grow it from nothing
    quit.YesQuit_Btn = Kit::Button(quit.node(), "YesQuit_Btn", "Yes", {-200, -190});
    quit.NoQuit_Btn = Kit::Button(quit.node(), "NoQuit_Btn", "No", {200, -190});
    panels.quit = Runtime::Handle<GameQuitPanelView>(&quit);
    // The menu and the timed exit open the same quit panel. They are wired only now because the
    // panel is built after them, to lie above them.
    menu.QuitPanel = Runtime::Handle<Runtime::Node>(&quit.node());
    exit.QuitPanel = menu.QuitPanel;

    auto& result = GameResultStatusPanelView::Create(hud);
    result.gamePausePanelView = panels.pause;
    // The capture refers to the component on the hud, not to a local, so it holds after Create
    // returns for as long as that component lives. Going through ShowProgressLoader lets the app
    // set progressLoader later than this.
    result.showProgressLoader = [&panels] { panels.ShowProgressLoader(true); };
    panels.result = Runtime::Handle<GameResultStatusPanelView>(&result);

    // Built after the result panel, so it lies above it if both are open.
    auto& abandon = Small<GameAbandonPanelView>(hud, "AbandonPanel", "Match abandoned",
                                                "This contest was cancelled", backdrop);
    abandon.okBtn = Kit::Button(abandon.node(), "okBtn", "OK", {0, -190});
    abandon.pausePanel = panels.pause;
    abandon.appPausePanelView = panels.start;
    panels.abandon = Runtime::Handle<GameAbandonPanelView>(&abandon);

    // Over the board and cards, behind the result panel (they show through its card); they take no taps.
    SkyShotsEffect& sky = SkyShotsEffect::Create(hud);
    // Built last, it would cover everything. Taking the result panel's index pushes that panel and
    // the ones after it up by one, and the fireworks land between the result's backdrop and its
    // card.
    sky.node().SetSiblingIndex(result.node().SiblingIndex());
    panels.fireworks = Runtime::Handle<SkyShotsEffect>(&sky);
    return panels;
}

void MatchScreenPanels::Start() {
    // For other client types the button stays hidden, as Create left it.
    if (!exitButton || GameConstants::Current().gameClientType != GameClientType::Zorvani) return;
    exitButton->node().SetActive(true);  // locks it
    // The length is read once, here, so timerZV has to be in the shared state before this Start
    // runs.
    exitButton->StartCoroutine(exitButton->TimerFunction(static_cast<float>(GameConstants::Current().timerZV)));
}

// Like the calls below it, does nothing but test the handle and pass the arguments on; the rules
// for each state are in the panel itself.
void MatchScreenPanels::EnableResultPanel(GameResultState state, const std::string& reason) {
    if (LUDO_CHECK(result)) result->EnableResultPanel(state, reason);
}
void MatchScreenPanels::ChangeLostReason(const std::string& text) {
    if (LUDO_CHECK(result)) result->ChangeLostReason(text);
}
void MatchScreenPanels::DisableResultPanel() {
    if (LUDO_CHECK(result)) result->DisableResultPanel();
}
void MatchScreenPanels::ShowStillSending(bool on) {
    if (LUDO_CHECK(result)) result->ShowStillSending(on);
}
void MatchScreenPanels::ShowUnderReview(const std::string& message) {
    if (result) result->ShowUnderReview(message);
}
void MatchScreenPanels::EnableGameAbandonPanel() {
    if (LUDO_CHECK(abandon)) abandon->EnableGameAbandonPanel();
}
void MatchScreenPanels::StartPauseTimer() {
    if (LUDO_CHECK(pause)) pause->StartPauseTimer();
}
void MatchScreenPanels::UpdatePauseTimer(float seconds) {
    if (LUDO_CHECK(pause)) pause->UpdatePauseTimer(seconds);
}
void MatchScreenPanels::DisablePauseTimer() {
    if (LUDO_CHECK(pause)) pause->DisablePauseTimer();
}
// Without a callback the message goes to the error log, so it is not lost; ShowSessionExpired does
// the same.
void MatchScreenPanels::ShowErrorPopup(const std::string& message, const std::string& header) {
    if (errorPopup) errorPopup(message, header);
    else Runtime::Log::Error(header + ": " + message);
}
void MatchScreenPanels::ShowSessionExpired(const std::string& message) {
    if (sessionExpired) sessionExpired(message);
    else Runtime::Log::Error("session expired: " + message);
}
void MatchScreenPanels::ShowProgressLoader(bool on) {
    // With no loader set the call is dropped without a log line, as there is no message to keep.
    if (progressLoader) progressLoader(on);
}

void MatchScreenPanels::EnableAppMinisePanel() {
    if (LUDO_CHECK(start)) start->EnableAppMinisePanel();
}

// The object goes when its run is over; a fresh start keeps it for a whole new run.
void MatchScreenPanels::StartFireworks() {
    if (!fireworks) return;
    fireworks->Launch();
    // Has to come before the new Invoke. Otherwise a second launch 2 seconds after the first would
    // be hidden by the first timer, 2 seconds early.
    CancelInvoke("fireworks");
    Invoke("fireworks", [this] {
        // Tested again because the effect may be gone by the time the delayed call runs.
        if (fireworks) fireworks->node().SetActive(false);
    }, FireworksSeconds);
}

void MatchScreenPanels::RefreshCoins() {
    // Goes through the shared instance and not the balances field; while no labels have woken
    // there is nothing to refresh and the call does nothing.
    if (auto& labels = GamePlayScreenController::instance()) labels->UpdateTotalCash();
}

}  // namespace Com::Zorvani::Pavrelo
