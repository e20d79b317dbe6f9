#pragma once
// Wall-clock time as milliseconds since the Unix epoch (UTC), and its ISO 8601 text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace DevBackend {

int64_t NowMs();

// "2023-12-17T22:15:00.000Z"
std::string IsoTime(int64_t ms);

// Accepts "YYYY-MM-DDTHH:MM:SS" with an optional ".fff" and a trailing "Z".
std::optional<int64_t> ParseIsoTime(std::string_view text);

}  // namespace DevBackend
