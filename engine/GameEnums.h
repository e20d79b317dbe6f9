#pragma once
// Enumerations shared across the game. Their numeric values are fixed: several are
// compared as numbers or travel between devices as numbers.

namespace Com::Zorvani::Pavrelo {

enum class GameResultState {
    None = 0,
    Waiting = 1,
    Win = 2,
    Loss = 3,
    MoveExhausted = 4,
    GameCancelled = 5,
    InternetDisconnection = 6,
};

enum class LoginState { None = 0, Guest = 1, Gmail = 2, Facebook = 3 };

enum class GamePlayState { None = 0, Online = 1, Friends = 2 };

enum class RewardType {
    None = 0,
    SPIN_WHEEL = 1,
    ADS = 2,
    WIN_CREDIT = 3,
    GAME_FEE_DEBIT = 4,
    LOGIN_BONUS = 5,
    REFERED_BY_SOMEONE = 6,
    REFERING_TO_OTHERS = 7,
    LEADERBOARD_REWARD = 8,
    DEBIT = 9,
    GAMERCASH_DEBIT = 10,
    REDEEM = 11,
    GAME_CANCELLATION_REFUND = 12,
    GAMERCASH_CONVERSION = 13,
    VOUCHER_REFUND = 14,
};

enum class GameClientType { PlayStore = 0, Zorvani = 1 };

}  // namespace Com::Zorvani::Pavrelo
