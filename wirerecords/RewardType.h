#pragma once
// Why a balance changed: the `transactionType` of a transaction and the `rewardType` of a
// prize. The reference backend records every change under one of these and the game names
// them in its transaction history, so the values are fixed.

namespace Com::Zorvani::Pavrelo {

enum class RewardType : int {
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

}  // namespace Com::Zorvani::Pavrelo
