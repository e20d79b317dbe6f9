/*
 * Turns a transaction's numeric type and its UTC time into the two strings a history row shows.
 * Both functions depend on their arguments alone and keep no state.
 */
#include "rewards/TransactionText.h"

#include <chrono>
#include <cstdio>

namespace Com::Zorvani::Pavrelo::TransactionText {

namespace {
// The position in the table is the type number, so entries must not be reordered; a new type goes
// at the end.
constexpr const char* kTypeNames[] = {"None",
                                      "SPIN_WHEEL",
                                      "ADS",
                                      "WIN_CREDIT",
                                      "GAME_FEE_DEBIT",
                                      "LOGIN_BONUS",
                                      "REFERED_BY_SOMEONE",
                                      "REFERING_TO_OTHERS",
                                      "LEADERBOARD_REWARD",
                                      "DEBIT",
                                      "GAMERCASH_DEBIT",
                                      "REDEEM",
                                      "GAME_CANCELLATION_REFUND",
                                      "GAMERCASH_CONVERSION",
                                      "VOUCHER_REFUND"};
}  // namespace

std::string TypeLabel(int transactionType) {
    // Fifteen names make 0 to 14 valid; -1 or 15 gets the fallback.
    if (transactionType < 0 || transactionType >= int(std::size(kTypeNames))) return "Transaction";
    std::string name = kTypeNames[transactionType];
    for (char& c : name)
        if (c == '_') c = ' ';
    return name;
}

std::string Time(const DateTime& transactionDate) {
    using namespace std::chrono;
    // The shift comes before the split into day and clock, so the date rolls over too: 20:00 UTC
    // on the 17th becomes 01:30 on the 18th.
    const auto local = floor<minutes>(transactionDate.time) + hours(5) + minutes(30);
    const auto day = floor<days>(local);
    const year_month_day date{day};
    const hh_mm_ss clock{local - day};
    // Hour 15 becomes 3, while midnight and noon both give 0 here and are shown as 12.
    int hour12 = int(clock.hours().count()) % 12;
    if (hour12 == 0) hour12 = 12;
    char out[32];
    std::snprintf(out, sizeof out, "%02d:%02d, %02u/%02u/%04d", hour12, int(clock.minutes().count()),
                  unsigned(date.day()), unsigned(date.month()), int(date.year()));
    return out;
}

}  // namespace Com::Zorvani::Pavrelo::TransactionText
