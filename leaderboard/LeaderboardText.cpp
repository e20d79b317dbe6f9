/*
 * Stateless helpers that turn boards, times, rules text, picture fields and ranks into what the
 * leaderboard screens send or show. Input that cannot be used gives a plain fallback such as 0,
 * false or "-".
 */
#include "leaderboard/LeaderboardText.h"

#include <chrono>
#include <cstdio>

namespace Com::Zorvani::Pavrelo::LeaderboardText {

// The rows must stay in the order of Board, whose value is the index. They are static, so the
// returned reference stays valid.
const Filters& FiltersOf(Board board) {
    // The all-time board's later pages go out in lower case.
    static const Filters filters[] = {{"daily", "daily", "daily"},
                                      {"weekly", "weekly", "weekly"},
                                      {"monthly", "monthly", "monthly"},
                                      {"allTime", "alltime", "allTime"}};
    return filters[static_cast<int>(board)];
}

// Only the first column is compared, and board is left untouched when nothing matches.
bool BoardOf(const std::string& filter, Board& board) {
    for (Board b : {Board::Daily, Board::Weekly, Board::Monthly, Board::AllTime})
        if (filter == FiltersOf(b).first) {
            board = b;
            return true;
        }
    return false;
}

std::string Countdown(long long seconds) {
    if (seconds < 0) seconds = 0;
    char text[64];
    // 93784 seconds give 1 day, 26 % 24 = 2 hours, 1563 % 60 = 3 minutes and 4 seconds:
    // "01d:02h:03m:04s".
    std::snprintf(text, sizeof text, "%02lldd:%02lldh:%02lldm:%02llds", seconds / 86400, seconds / 3600 % 24,
                  seconds / 60 % 60, seconds % 60);
    return text;
}

long long SecondsLeft(const DateTime& now, const DateTime& end) {
    // A time exactly at the clock's epoch counts as missing.
    if (now.time.time_since_epoch().count() == 0 || end.time.time_since_epoch().count() == 0) return 0;
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(end.time - now.time).count();
    return left > 0 ? left : 0;
}

std::vector<std::string> SplitRules(const std::string& rules) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // "a/nb" gives "a" and "b". A trailing "/n" adds an empty last piece, and an empty text gives
    // one empty piece, so the result is never empty.
    for (std::size_t at = rules.find("/n"); at != std::string::npos; at = rules.find("/n", start)) {
        pieces.push_back(rules.substr(start, at - start));
        start = at + 2;
    }
    pieces.push_back(rules.substr(start));
    return pieces;
}

bool IsAvatarNumber(const std::string& photo) { return !photo.empty() && photo.size() <= 2; }

int AvatarNumber(const std::string& photo, int count) {
    if (!IsAvatarNumber(photo)) return 0;
    int number = 0;
    // "07" gives 7, while "1a" and "0" give 0. Two characters at most keep the number below 100,
    // so it cannot overflow.
    for (char c : photo) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= count ? number : 0;
}

std::string RankRange(long long from, long long to) {
    return from == to ? "Rank " + std::to_string(from) : "Rank " + std::to_string(from) + " - " + std::to_string(to);
}

std::string OwnRank(long long rank, long long xp) { return xp > 0 ? std::to_string(rank) : "-"; }

}  // namespace Com::Zorvani::Pavrelo::LeaderboardText
