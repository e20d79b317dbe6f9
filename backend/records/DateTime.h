#pragma once
#include <chrono>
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
    bool operator==(const DateTime&) const = default;
};

}  // namespace Com::Zorvani::Pavrelo
