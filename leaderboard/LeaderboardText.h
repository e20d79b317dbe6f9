#pragma once
// The texts and small rules the leaderboard screens share: the filters each board sends,
// the countdown's format, the rules split into rows and what a picture field holds.
#include <string>
#include <vector>

#include "wirerecords/DateTime.h"

namespace Com::Zorvani::Pavrelo::LeaderboardText {

enum class Board { Daily = 0, Weekly = 1, Monthly = 2, AllTime = 3 };

// What a board sends: the first page and own rank, the later pages, the prize table.
struct Filters {
    const char* first;
    const char* more;
    const char* prizes;
};
const Filters& FiltersOf(Board board);
// The board a first-page or prize filter names; false for any other text.
bool BoardOf(const std::string& filter, Board& board);

// "01d:02h:03m:04s"; negative seconds show as zero.
std::string Countdown(long long seconds);
// Whole seconds from `now` to `end` (0 when either is missing or the end is past).
long long SecondsLeft(const DateTime& now, const DateTime& end);

// A prize band's ranks: "Rank 4 - 10", or "Rank 1" for a band of one rank.
std::string RankRange(long long from, long long to);
// The own line's rank: the number, or "-" for a player without points (not ranked).
std::string OwnRank(long long rank, long long xp);
// What an empty board says: true beside the player's own line, which is always shown.
inline constexpr const char* EmptyBoard = "No one has points on this board yet.";

// The rules text cut at every "/n" (slash and letter n), in order.
std::vector<std::string> SplitRules(const std::string& rules);

// A picture field holds a built-in avatar number (one or two characters) or an address to
// download; an empty field is an address too.
bool IsAvatarNumber(const std::string& photo);
// The avatar number in 1..count, or 0 when the field is not such a number.
int AvatarNumber(const std::string& photo, int count);

}  // namespace Com::Zorvani::Pavrelo::LeaderboardText
