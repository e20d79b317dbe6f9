#pragma once
// State that outlives a screen, grouped by the subsystem that owns it: account, balances,
// the current match's set-up, what is known of the opponent, capture counters, and the
// fixed texts. Static fields only, one set per device (thread). Initial values are assigned
// the first time a field is used (the avatar number is seeded from the settings store) and
// again by Reset().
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
    GameConstants() = delete;

    // A fresh device's values in every field below (tests start each case from them).
    static void Reset();

    // --- sign-in and account (account/) ----------------------------------------------
    static inline thread_local int AvatarNumber = StoredAvatar();
    static inline thread_local std::string playerID;
    static inline thread_local std::string playerName;
    static inline thread_local std::string referralCode;
    static inline thread_local LoginState loginState = LoginState::None;
    static inline thread_local bool isSocialLogOut = false;
    // The device's one copy of the bearer token, shared with the backend client.
    static thread_local std::string& jwtToken;  // bound in GameConstants.cpp
    static inline thread_local std::string isPrevLogin;
    static inline thread_local std::string joiningBonus;
    static inline thread_local int UserXP = 0;

    // --- balances (home shell, rewards) ----------------------------------------------
    static inline thread_local int totalCoins = 0;
    static inline thread_local int gamerCash = 0;
    static inline thread_local int minBetAmt = 500;
    static inline thread_local int minCoinConvertAmt = 100;
    static inline thread_local int winningAmt = 0;

    // --- the match's set-up (online session: quick match, friends rooms, lobby) ------
    static inline thread_local int betAmount = 0;
    static inline thread_local GamePlayState gamePlayState = GamePlayState::None;
    static inline thread_local GameClientType gameClientType = GameClientType::PlayStore;
    static inline thread_local std::string roomName;
    static inline thread_local std::string roomId;
    static inline thread_local std::string contestId;
    // A host message has arrived: its token is the session's from then on, whatever sign-in
    // is stored for standalone play (which stays stored, untouched).
    static inline thread_local bool hostMessageHeld = false;
    // What a host message hands over: the token and the contest id become the session's.
    static void HoldHostMessage(const std::string& jwt, const std::string& contest);
    static inline thread_local int timerZV = 0;
    static inline thread_local bool isInConnection = false;
    static inline thread_local bool isShared = false;
    static inline thread_local Runtime::Handle<Runtime::Node> QuickPanel;
    static inline thread_local Runtime::Handle<Runtime::Node> FriendsPanel;
    static inline thread_local Runtime::Handle<Runtime::Node> WaitingPanel;

    // --- the opponent (online session, match screen) ---------------------------------
    static inline thread_local std::string OpponentID;
    static inline thread_local std::string OpponentPlayerName;
    static inline thread_local int OpponentAvatarNumber = 0;
    static inline thread_local std::string UserPhotoURL = "";
    static inline thread_local std::string OppPhotoURL;
    static inline thread_local const Runtime::Sprite* UserPhoto = nullptr;
    static inline thread_local const Runtime::Sprite* OppPhoto = nullptr;

    // --- capture counters (match engine) ---------------------------------------------
    static inline thread_local int TokenCaptured = 0;     // this match, by this player
    static inline thread_local int TokenGotCaptured = 0;  // this match, of this player
    static inline thread_local int tokenCaptured = 0;     // reported with a store-mode result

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
