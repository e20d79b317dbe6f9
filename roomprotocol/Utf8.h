#pragma once
#include <cstddef>
#include <string_view>

namespace Ludo::Room {

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsUtf8(std::string_view text);

inline bool IsValidName(std::string_view text, std::size_t maxBytes, bool allowEmpty) {
    if (text.empty()) return allowEmpty;
    return text.size() <= maxBytes && IsUtf8(text);
}

}  // namespace Ludo::Room
