#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Com::Zorvani::Pavrelo {

// A date-time read from an ISO 8601 text. With a zone ("Z" or an offset) it is held in
// UTC; without one it is held as written.
struct DateTime {
    enum class Kind { Unspecified, Utc };
    std::chrono::sys_time<std::chrono::microseconds> time{};
    Kind kind = Kind::Unspecified;

    // "2024-01-31", "2024-01-31T10:20", "2024-01-31T10:20:30.125Z", "... +05:30" or "+0530";
    // a space may stand for the "T". Empty when the text is not such a date-time.
    static std::optional<DateTime> ParseIso8601(std::string_view text);
    // A UTC time given in milliseconds since the Unix epoch.
    static DateTime FromUnixMilliseconds(std::int64_t ms);
    // "2023-12-17T22:15:00.000Z" (milliseconds; the "Z" only for a UTC time).
    std::string ToIso8601() const;
    bool operator==(const DateTime&) const = default;
};

}  // namespace Com::Zorvani::Pavrelo
