#pragma once
// The match screen's panels as the outcome handling drives them. The scene builder gives
// the controller an implementation over its panel views; without one nothing is shown.
#include <string>

#include "engine/GameEnums.h"

namespace Com::Zorvani::Pavrelo {

class MatchPanels {
public:
    virtual ~MatchPanels() = default;

    // The result panel: Win, Loss, MoveExhausted or InternetDisconnection; reason "7" or other.
    virtual void EnableResultPanel(GameResultState state, const std::string& reason) = 0;
    virtual void ChangeLostReason(const std::string& text) = 0;
    virtual void DisableResultPanel() = 0;
    // The line under the result while the hosted upload is still being sent.
    virtual void ShowStillSending(bool on) = 0;
    // The line under the result while the backend reviews the match (its word, `message`).
    virtual void ShowUnderReview(const std::string& message) { (void)message; }
    virtual void EnableGameAbandonPanel() = 0;
    virtual void StartPauseTimer() = 0;
    virtual void UpdatePauseTimer(float seconds) = 0;
    virtual void DisablePauseTimer() = 0;
    virtual void ShowErrorPopup(const std::string& message, const std::string& header) = 0;
    virtual void ShowSessionExpired(const std::string& message) = 0;
    virtual void StartFireworks() = 0;
    virtual void ShowProgressLoader(bool on) = 0;
    // The coin label of the match screen.
    virtual void RefreshCoins() = 0;
    // The start-of-match panel, which makes the match active when it has shown.
    virtual void EnableAppMinisePanel() {}
};

}  // namespace Com::Zorvani::Pavrelo
