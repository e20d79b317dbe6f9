/*
 * Turns ISO 8601 text into a DateTime and back. ParseIso8601 walks the text once with a shared
 * position that Digits and Take move forward, and builds the time only when all parts fit. Times
 * with a zone are shifted to UTC as they are read, so ToIso8601 never has to write an offset.
 */
#include "wirerecords/DateTime.h"

#include <cstdio>

namespace Com::Zorvani::Pavrelo {

namespace {

// Reads exactly `count` digits.
bool Digits(std::string_view s, std::size_t& pos, int count, int& out) {
    // pos moves only on success; on failure out may hold part of the number and must not be used.
    if (pos + count > s.size()) return false;
    out = 0;
    for (int i = 0; i < count; ++i) {
        char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool Take(std::string_view s, std::size_t& pos, char c) {
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

std::optional<DateTime> DateTime::ParseIso8601(std::string_view s) {
    using namespace std::chrono;
    std::size_t pos = 0;
    int y, mo, d, h = 0, mi = 0, sec = 0;
    // The tests stop at the first failure, so y, mo and d are read further down only once all
    // three are set.
    if (!Digits(s, pos, 4, y) || !Take(s, pos, '-') || !Digits(s, pos, 2, mo) || !Take(s, pos, '-') ||
        !Digits(s, pos, 2, d))
        return std::nullopt;
    year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Catches days the calendar lacks, such as 2024-02-30.
    if (!date.ok()) return std::nullopt;
    long long micros = 0;
    DateTime out;
    if (pos < s.size()) {
        if (!Take(s, pos, 'T') && !Take(s, pos, ' ')) return std::nullopt;
        if (!Digits(s, pos, 2, h) || !Take(s, pos, ':') || !Digits(s, pos, 2, mi)) return std::nullopt;
        if (Take(s, pos, ':')) {
            if (!Digits(s, pos, 2, sec)) return std::nullopt;
            if (Take(s, pos, '.')) {
                int scale = 100000, n = 0;
                while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                    // The first digit is worth 100000 microseconds: ".125" gives 100000 + 20000 +
                    // 5000 = 125000. After six digits scale is 0, so further ones are read but
                    // dropped.
                    if (scale > 0) micros += (s[pos] - '0') * scale;
                    scale /= 10;
                    ++pos;
                    ++n;
                }
                if (n == 0) return std::nullopt;
            }
        }
        if (h > 23 || mi > 59 || sec > 59) return std::nullopt;
        if (Take(s, pos, 'Z')) {
            out.kind = Kind::Utc;
        } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
            int sign = s[pos++] == '-' ? -1 : 1, oh, om;
            if (!Digits(s, pos, 2, oh)) return std::nullopt;
            // The result is ignored because the colon is optional.
            Take(s, pos, ':');
            if (!Digits(s, pos, 2, om) || oh > 23 || om > 59) return std::nullopt;
            // Local time is ahead of UTC for "+", so the offset is subtracted: 10:20+05:30 becomes
            // 04:50 UTC. A change of day follows from the sum below.
            micros -= sign * (oh * 3600LL + om * 60LL) * 1000000LL;
            out.kind = Kind::Utc;
        }
        // Leftover text fails the whole parse, as in "2024-01-31T10:20Zx".
        if (pos != s.size()) return std::nullopt;
    }
    out.time = sys_days{date} + hours{h} + minutes{mi} + seconds{sec} + microseconds{micros};
    return out;
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t ms) {
    using namespace std::chrono;
    return DateTime{sys_time<microseconds>{milliseconds{ms}}, Kind::Utc};
}

std::string DateTime::ToIso8601() const {
    using namespace std::chrono;
    // Floor, not truncation, keeps times before 1970 right: one microsecond before the epoch gives
    // 1969-12-31T23:59:59.999, not midnight.
    const auto ms = floor<milliseconds>(time);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss clock{ms - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03d%s", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()),
                  kind == Kind::Utc ? "Z" : "");
    return text;
}

}  // namespace Com::Zorvani::Pavrelo
