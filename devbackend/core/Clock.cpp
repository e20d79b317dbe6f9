/*
 * Converts between epoch milliseconds and ISO 8601 text with the C++20 calendar types, in UTC
 * throughout and without the local time zone. ParseIsoTime reads back what IsoTime writes for
 * four-digit years.
 */
#include "core/Clock.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>

namespace DevBackend {

using namespace std::chrono;

int64_t NowMs() {
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string IsoTime(int64_t ms) {
  sys_time<milliseconds> time{milliseconds{ms}};
  // Rounds down rather than towards zero, so times before 1970 work: -1 ms falls on 1969-12-31 and
  // leaves 23:59:59.999 as the time of day.
  auto day = floor<days>(time);
  year_month_day date{day};
  hh_mm_ss clock{time - day};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                     clock.subseconds().count());
}

std::optional<int64_t> ParseIsoTime(std::string_view text) {
  if (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, frac = 0;
  // sscanf needs a terminated string, which a string_view does not promise.
  std::string copy(text);
  int consumed = 0;
  // %n stores how many characters were read and does not add to the count of 6. For full-width
  // fields it is 19, where the fraction may begin.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s,
                  &consumed) != 6)
    return std::nullopt;
  std::string_view rest = text.substr(static_cast<size_t>(consumed));
  if (!rest.empty()) {
    // A fraction is exactly a dot and three digits, so ".250" passes and ".5" is refused.
    if (rest.size() != 4 || rest[0] != '.') return std::nullopt;
    for (char c : rest.substr(1))
      if (c < '0' || c > '9') return std::nullopt;
    frac = std::stoi(std::string(rest.substr(1)));
  }
  year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // Rejects dates such as 30 February, and also second 60, so leap seconds do not parse.
  if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  auto time = sys_days{date} + hours{h} + minutes{mi} + seconds{s} + milliseconds{frac};
  return duration_cast<milliseconds>(time.time_since_epoch()).count();
}

}  // namespace DevBackend
