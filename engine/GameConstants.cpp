#include "engine/GameConstants.h"

#include "engine/outcome/ContestExit.h"
#include "runtime/platform/SettingsStore.h"

namespace Com::Zorvani::Pavrelo {

int StoredAvatar() { return Runtime::SettingsStore::Device().GetInt("Avatar", 1); }

thread_local std::string& GameConstants::jwtToken = Runtime::SessionToken();

void GameConstants::HoldHostMessage(const std::string& jwt, const std::string& contest) {
    jwtToken = jwt;
    ContestExit::Forget();  // the host's contest is played from now on
    contestId = contest;
    hostMessageHeld = true;
}

void GameConstants::Reset() {
    AvatarNumber = StoredAvatar();
    playerID.clear();
    playerName.clear();
    referralCode.clear();
    loginState = LoginState::None;
    isSocialLogOut = false;
    jwtToken.clear();
    isPrevLogin.clear();
    joiningBonus.clear();
    UserXP = 0;

    totalCoins = 0;
    gamerCash = 0;
    minBetAmt = 500;
    minCoinConvertAmt = 100;
    winningAmt = 0;

    betAmount = 0;
    gamePlayState = GamePlayState::None;
    gameClientType = GameClientType::PlayStore;
    roomName.clear();
    roomId.clear();
    contestId.clear();
    ContestExit::Forget();
    hostMessageHeld = false;
    timerZV = 0;
    isInConnection = false;
    isShared = false;
    QuickPanel.Reset();
    FriendsPanel.Reset();
    WaitingPanel.Reset();

    OpponentID.clear();
    OpponentPlayerName.clear();
    OpponentAvatarNumber = 0;
    UserPhotoURL.clear();
    OppPhotoURL.clear();
    UserPhoto = nullptr;
    OppPhoto = nullptr;

    TokenCaptured = 0;
    TokenGotCaptured = 0;
    tokenCaptured = 0;
}

}  // namespace Com::Zorvani::Pavrelo
