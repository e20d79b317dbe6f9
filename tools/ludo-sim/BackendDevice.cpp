#include "tools/ludo-sim/BackendDevice.h"

#include "backend/DeploymentSettings.h"
#include "engine/GameConstants.h"
#include "engine/outcome/BackendMatchReports.h"
#include "runtime/platform/SettingsStore.h"

namespace Ludo::Sim {

using namespace Com::Zorvani::Pavrelo;

MatchBackend& ConnectDevice(const BackendOptions& options, const std::string& storeFile) {
    DeploymentSettings& deployment = DeploymentSettings::Current();
    deployment.apiRoot = options.apiRoot;
    deployment.clientKey = options.clientKey;
    deployment.pinnedKey = options.pin;
    Runtime::SettingsStore::Device().Open(storeFile);
    BackendMatchReports::InstallForDevice();
    return *MatchBackend::Current();
}

void SeatDevice(const ContestRecord& contest, int device) {
    const ContestSeat& me = contest.players[device];
    const ContestSeat& opponent = contest.players[1 - device];
    GameConstants::gameClientType = GameClientType::Zorvani;
    GameConstants::jwtToken = me.jwtToken;
    GameConstants::contestId = me.contestId;
    GameConstants::playerID = me.userId;
    GameConstants::playerName = me.name;
    GameConstants::OpponentID = opponent.userId;
    GameConstants::OpponentPlayerName = opponent.name;
    GameConstants::roomName = contest.roomName;
    GameConstants::betAmount = contest.entryFee;
    GameConstants::winningAmt = contest.winningAmount;
    GameConstants::timerZV = contest.lockSeconds;
}

}  // namespace Ludo::Sim
