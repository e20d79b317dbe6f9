#pragma once
// The match screen's panels as one object the match controller drives: the result panel,
// the start-of-match, pause, abandon and quit panels, the top menu with the move-exhausted
// panel, the hosted mode's timed exit button, the lower bar with its help panel, the
// balance labels, the fireworks, and hooks for the app-wide error pop-up, session-expired
// panel and progress loader.
#include <functional>
#include <string>

#include "engine/outcome/MatchPanels.h"
#include "panels/BackBtnFunc.h"
#include "panels/GamePausePanelView.h"
#include "panels/GamePlayLowerPanelView.h"
#include "panels/GamePlayScreenController.h"
#include "panels/GameResultStatusPanelView.h"
#include "panels/GenericAnimationGamePlay.h"
#include "panels/MoveExhaustedPanelView.h"
#include "panels/SkyShotsEffect.h"
#include "panels/TopMenuPanelView.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Object.h"

namespace Com::Zorvani::Pavrelo {

class MatchScreenPanels : public Runtime::Behaviour, public MatchPanels {
public:
    static constexpr float FireworksSeconds = SkyShotsEffect::RunSeconds;
    static_assert(FireworksSeconds == 26);

    // Builds every panel (hidden) under `hud`, topmost, and returns the object that drives them.
    static MatchScreenPanels& Create(Runtime::Node& hud);

    void EnableResultPanel(GameResultState state, const std::string& reason) override;
    void ChangeLostReason(const std::string& text) override;
    void DisableResultPanel() override;
    void ShowStillSending(bool on) override;
    void ShowUnderReview(const std::string& message) override;
    void EnableGameAbandonPanel() override;
    void StartPauseTimer() override;
    void UpdatePauseTimer(float seconds) override;
    void DisablePauseTimer() override;
    void ShowErrorPopup(const std::string& message, const std::string& header) override;
    void ShowSessionExpired(const std::string& message) override;
    void StartFireworks() override;
    void ShowProgressLoader(bool on) override;
    void RefreshCoins() override;
    void EnableAppMinisePanel() override;

    Runtime::Handle<GameResultStatusPanelView> result;
    Runtime::Handle<AppMinimisePanelView> start;
    Runtime::Handle<GamePausePanelView> pause;
    Runtime::Handle<GameAbandonPanelView> abandon;
    Runtime::Handle<GameQuitPanelView> quit;
    Runtime::Handle<SkyShotsEffect> fireworks;
    Runtime::Handle<TopMenuPanelView> topMenu;
    // Hosted mode only: shown when the screen starts, locked for GameConstants::Current().timerZV s.
    Runtime::Handle<BackBtnFunc> exitButton;
    Runtime::Handle<MoveExhaustedPanelView> moveExhausted;
    Runtime::Handle<GamePlayLowerPanelView> lowerBar;
    Runtime::Handle<GamePlayScreenController> balances;
    Runtime::Handle<GenericAnimationGamePlay> popAnimation;

    std::function<void(const std::string& message, const std::string& header)> errorPopup;
    std::function<void(const std::string& message)> sessionExpired;
    std::function<void(bool on)> progressLoader;

protected:
    // The app-wide pop-ups above are optional: a build without them logs instead.
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(result),   LUDO_FIELD(start),         LUDO_FIELD(pause),    LUDO_FIELD(abandon),
                LUDO_FIELD(quit),     LUDO_FIELD(fireworks),     LUDO_FIELD(topMenu),  LUDO_FIELD(moveExhausted),
                LUDO_FIELD(lowerBar), LUDO_FIELD(balances),      LUDO_FIELD(popAnimation)};
    }
    void Start() override;
};

}  // namespace Com::Zorvani::Pavrelo
