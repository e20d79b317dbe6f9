#pragma once
// Leaderboard periods and the game day, in local time at a fixed UTC offset.
#include <cstdint>
#include <optional>
#include <string_view>

namespace DevBackend {

enum class Period { Daily, Weekly, Monthly, AllTime };

// "daily", "weekly", "monthly", "allTime" (letter case ignored: load more sends "alltime").
std::optional<Period> ParsePeriod(std::string_view text);
const char* PeriodName(Period period);

struct Window {
  int64_t startMs;
  int64_t endMs;  // exclusive; the all-time board counts everything but "ends" with the year
  bool open = false;  // the period still running (the all-time board of today counts all points)
};

// The period that contains `nowMs`. Weeks start on Monday.
Window CurrentWindow(Period period, int64_t nowMs, int offsetMinutes);
// The period just before the current one; for AllTime, everything before this year began.
Window PreviousWindow(Period period, int64_t nowMs, int offsetMinutes);
// What identifies a closed window among its board's awards: its start, or for the all-time
// board (which always starts at the beginning) the end of the year it closed with.
int64_t AwardKey(Period period, const Window& window);

// Local day number: daily allowances reset when it changes.
int64_t DayNumber(int64_t nowMs, int offsetMinutes);
// End of the local day containing nowMs.
int64_t DayEndMs(int64_t nowMs, int offsetMinutes);

}  // namespace DevBackend
