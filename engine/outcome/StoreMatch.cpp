#include "engine/outcome/StoreMatch.h"

#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "engine/outcome/MatchBackend.h"

namespace Com::Zorvani::Pavrelo {

void RegisterStoreMatch(GameController& gc) {
    // An id left from the last match would settle the wrong match, or be refused.
    GameConstants::Current().roomId.clear();
    if (GameConstants::Current().gameClientType == GameClientType::Zorvani) return;  // hosted: the contest id names it
    MatchBackend* backend = MatchBackend::Current();
    if (!backend) return;
    backend->RegisterStoreMatch(gc, GameConstants::Current().betAmount, GameConstants::Current().roomName,
                                [](const std::string& matchId) { GameConstants::Current().roomId = matchId; });
}

}  // namespace Com::Zorvani::Pavrelo
