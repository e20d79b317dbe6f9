/*
 * Writes the winnings whenever the panel is enabled and passes a fixed invitation to the share
 * routine when its button is pressed.
 */
#include "panels/GameWinPanel.h"

#include "engine/GameConstants.h"
#include "runtime/platform/Log.h"
#include "runtime/core/Guard.h"

namespace Com::Zorvani::Pavrelo {

void GameWinPanel::OnEnable() {
    // Twice the stake: a bet of 50 reads as 100 coins.
    if (LUDO_CHECK(infoCoins)) infoCoins->text = "You have won " + std::to_string(2 * GameConstants::Current().betAmount) + " coins";
}

void GameWinPanel::Start() {
    if (shareBtn)
        shareBtn->onClick.AddListener([this] {
            if (share) share(subject, body);
            else Runtime::Log::Info(std::string("share: ") + subject + ": " + body);
        });
}

}  // namespace Com::Zorvani::Pavrelo
