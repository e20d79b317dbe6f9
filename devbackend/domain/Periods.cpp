/*
 * Turns an instant in UTC milliseconds into local calendar windows and back. An instant is first
 * shifted by the offset and floored to a local day; calendar arithmetic on that day then finds the
 * window's first day and the first day after it, and both midnights are shifted back to UTC.
 * Current and previous windows share this one path, so neighbouring windows meet without gap or
 * overlap. Nothing is stored between calls: the result depends only on the arguments.
 */
#include "domain/Periods.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>
#include <string>

namespace DevBackend {

using namespace std::chrono;

namespace {

// Local midnight comes earlier in UTC when the offset is positive, so the offset is subtracted: at
// 330 minutes the result is 19,800,000 ms before UTC midnight of that date.
int64_t ToMs(sys_days day, int offsetMinutes) {
  return duration_cast<milliseconds>(day.time_since_epoch()).count() -
         int64_t{offsetMinutes} * 60'000;
}

sys_days LocalDay(int64_t nowMs, int offsetMinutes) {
  // floor rounds towards the past, so instants before 1970 still fall on the right day; a plain
  // cast would round them towards zero.
  return floor<days>(sys_time<milliseconds>{milliseconds{nowMs + int64_t{offsetMinutes} * 60'000}});
}

// The window containing nowMs, as the period reads it.
Window CurrentWindowOf(Period period, int64_t nowMs, int offsetMinutes) {
  sys_days today = LocalDay(nowMs, offsetMinutes);
  switch (period) {
    case Period::Daily:
      return {ToMs(today, offsetMinutes), ToMs(today + days{1}, offsetMinutes)};
    case Period::Weekly: {
      // Subtracting weekdays gives 0 to 6 days, never a negative number: Sunday minus Monday is 6,
      // so a Sunday belongs to the week that began six days earlier.
      sys_days monday = today - (weekday{today} - Monday);
      return {ToMs(monday, offsetMinutes), ToMs(monday + days{7}, offsetMinutes)};
    }
    case Period::Monthly: {
      year_month_day date{today};
      sys_days first = sys_days{date.year() / date.month() / 1};
      // Adding a month to a year_month carries into the year, so December leads to 1 January of
      // the next year.
      sys_days next = sys_days{(date.year() / date.month() + months{1}) / 1};
      return {ToMs(first, offsetMinutes), ToMs(next, offsetMinutes)};
    }
    case Period::AllTime: {
      year_month_day date{today};
      sys_days next = sys_days{(date.year() + years{1}) / January / 1};
      return {std::numeric_limits<int64_t>::min(), ToMs(next, offsetMinutes)};
    }
  }
  return {};
}

}  // namespace

std::optional<Period> ParsePeriod(std::string_view text) {
  std::string lower(text);
  // tolower needs a value in the unsigned char range, hence the lambda's parameter type.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "daily") return Period::Daily;
  if (lower == "weekly") return Period::Weekly;
  if (lower == "monthly") return Period::Monthly;
  if (lower == "alltime") return Period::AllTime;
  return std::nullopt;
}

const char* PeriodName(Period period) {
  switch (period) {
    case Period::Daily: return "daily";
    case Period::Weekly: return "weekly";
    case Period::Monthly: return "monthly";
    case Period::AllTime: return "allTime";
  }
  return "";
}

Window CurrentWindow(Period period, int64_t nowMs, int offsetMinutes) {
  Window window = CurrentWindowOf(period, nowMs, offsetMinutes);
  window.open = true;
  return window;
}

Window PreviousWindow(Period period, int64_t nowMs, int offsetMinutes) {
  Window current = CurrentWindowOf(period, nowMs, offsetMinutes);
  if (period == Period::AllTime) {
    // Everything up to the start of this year: the standing when last year closed.
    year_month_day date{LocalDay(nowMs, offsetMinutes)};
    return {current.startMs, ToMs(sys_days{date.year() / January / 1}, offsetMinutes)};
  }
  // One millisecond before the current start lies in the preceding window, which handles months of
  // different length without a special case.
  return CurrentWindowOf(period, current.startMs - 1, offsetMinutes);
}

int64_t AwardKey(Period period, const Window& window) {
  // The all-time start is the same constant every year, so only the end can tell two of its
  // windows apart.
  return period == Period::AllTime ? window.endMs : window.startMs;
}

int64_t DayNumber(int64_t nowMs, int offsetMinutes) {
  return LocalDay(nowMs, offsetMinutes).time_since_epoch().count();
}

int64_t DayEndMs(int64_t nowMs, int offsetMinutes) {
  return CurrentWindow(Period::Daily, nowMs, offsetMinutes).endMs;
}

}  // namespace DevBackend
