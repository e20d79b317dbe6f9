#pragma once
// State that outlives a screen, grouped by the subsystem that owns it: account, balances,
// the current match's set-up, what is known of the opponent, capture counters, and the
// fixed texts. One set per device, kept by its world (GameConstants::Current()): a fresh
// world starts from the initial values below (the avatar number is read from the settings
// store when the device first reaches for them).
#include <string>

#include "engine/GameEnums.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/platform/SessionToken.h"
#include "runtime/ui/Sprite.h"

namespace Com::Zorvani::Pavrelo {

// The avatar number stored under "Avatar", or 1.
int StoredAvatar();

class GameConstants {
public:
    GameConstants() = default;
    GameConstants(const GameConstants&) = delete;
    GameConstants& operator=(const GameConstants&) = delete;

    // The current device's set.
    static GameConstants& Current();

    // --- sign-in and account (account/) ----------------------------------------------
    int AvatarNumber = StoredAvatar();
    std::string playerID;
    std::string playerName;
    std::string referralCode;
    LoginState loginState = LoginState::None;
    bool isSocialLogOut = false;
    // The device's one copy of the bearer token, shared with the backend client.
    std::string& jwtToken = Runtime::SessionToken();
    std::string isPrevLogin;
    std::string joiningBonus;
    int UserXP = 0;

    // --- balances (home shell, rewards) ----------------------------------------------
    int totalCoins = 0;
    int gamerCash = 0;
    int minBetAmt = 500;
    int minCoinConvertAmt = 100;
    int winningAmt = 0;

    // --- the match's set-up (online session: quick match, friends rooms, lobby) ------
    int betAmount = 0;
    GamePlayState gamePlayState = GamePlayState::None;
    GameClientType gameClientType = GameClientType::PlayStore;
    std::string roomName;
    std::string roomId;
    std::string contestId;
    // A host message has arrived: its token is the session's from then on, whatever sign-in
    // is stored for standalone play (which stays stored, untouched).
    bool hostMessageHeld = false;
    // What a host message hands over: the token and the contest id become the session's.
    void HoldHostMessage(const std::string& jwt, const std::string& contest);
    int timerZV = 0;
    bool isInConnection = false;
    bool isShared = false;
    Runtime::Handle<Runtime::Node> QuickPanel;
    Runtime::Handle<Runtime::Node> FriendsPanel;
    Runtime::Handle<Runtime::Node> WaitingPanel;

    // --- the opponent (online session, match screen) ---------------------------------
    std::string OpponentID;
    std::string OpponentPlayerName;
    int OpponentAvatarNumber = 0;
    std::string UserPhotoURL = "";
    std::string OppPhotoURL;
    const Runtime::Sprite* UserPhoto = nullptr;
    const Runtime::Sprite* OppPhoto = nullptr;

    // --- capture counters (match engine) ---------------------------------------------
    int TokenCaptured = 0;     // this match, by this player
    int TokenGotCaptured = 0;  // this match, of this player
    int tokenCaptured = 0;     // reported with a store-mode result

    // --- fixed texts: pop-up titles and result headers (match panels, every screen) --
    static constexpr const char* InvalidLogin = "InValid Login";
    static constexpr const char* InvalidSpin = "Spin Data";
    static constexpr const char* InvalidConversion = "Invalid Conversion";
    static constexpr const char* InvalidProfile = "Invalid Profile";
    static constexpr const char* InvalidLeaderBoard = "Invalid LeaderBoard";
    static constexpr const char* TransHistory = "Invalid Transaction";
    static constexpr const char* GameWin = "Game Win";
    static constexpr const char* GameLose = "Game Lose";
    static constexpr const char* GameResult = "Game Result";
    static constexpr const char* GameLost = "You Lost";
    static constexpr const char* AutoMoveExhausted = "Auto Move Exhausted";
    static constexpr const char* Disconnection = "Disconnected";

    // --- result reasons sent with every match result (match outcome) ----------------
    static constexpr const char* ResultType_1 = "1";  // opponent absent past the wait
    static constexpr const char* ResultType_2 = "2";  // quit button
    static constexpr const char* ResultType_3 = "3";  // four tokens home
    static constexpr const char* ResultType_4 = "4";  // cancelled before decided
    static constexpr const char* ResultType_5 = "5";  // lives lost to time-outs
    static constexpr const char* ResultType_6 = "6";  // left the waiting lobby
    static constexpr const char* ResultType_7 = "7";  // connection timed out
};

}  // namespace Com::Zorvani::Pavrelo
