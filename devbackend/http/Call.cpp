#include "http/Call.h"

#include "http/ApiError.h"

#include <fmt/format.h>

namespace DevBackend {

// The reference points into this Call, so it must not be kept past the request.
const Account& Call::User() const {
  if (!user) throw ApiError(401, SessionExpiredCode, "Please sign in first.");
  return *user;
}

namespace {

// C0 controls (CR and LF among them), DEL and the C1 controls (U+0080 to U+009F): nothing a
// name, an address or a code holds, and what breaks the lines of a log or a header.
bool HasControlCharacter(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) return true;
    if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> Call::OptionalText(std::string_view name, size_t maxLength) const {
  const std::string* value = fields.Find(name);
  if (!value) return std::nullopt;
  if (value->size() > maxLength)
    throw BadRequest(fmt::format("{} is longer than {} characters", name, maxLength));
  if (HasControlCharacter(*value)) throw BadRequest(fmt::format("{} may not contain control characters", name));
  return *value;
}

std::string Call::Text(std::string_view name, size_t maxLength) const {
  auto value = OptionalText(name, maxLength);
  if (!value) throw BadRequest(fmt::format("{} is missing", name));
  return *value;
}

namespace {

// Whole decimal numbers only: an optional leading '-' and digits.
std::optional<int64_t> ParseWholeNumber(std::string_view text) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // "0300" is 300: the conversion input is sent as typed.
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  // Eighteen digits stay below 10^18, so the loop cannot overflow int64_t. Leading zeros are
  // already gone and do not count.
  if (text.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // "-0300" arrives here as 300 with the sign set aside, giving -300.
  return negative ? -value : value;
}

}  // namespace

std::optional<int64_t> Call::OptionalInt(std::string_view name, int64_t min, int64_t max) const {
  const std::string* value = fields.Find(name);
  if (!value) return std::nullopt;
  auto number = ParseWholeNumber(*value);
  // An empty value, "+5" and "1.5" all end here, before the range is looked at.
  if (!number) throw BadRequest(fmt::format("{} must be a whole number", name));
  if (*number < min || *number > max)
    throw BadRequest(fmt::format("{} must lie between {} and {}", name, min, max));
  return number;
}

int64_t Call::Int(std::string_view name, int64_t min, int64_t max) const {
  auto value = OptionalInt(name, min, max);
  if (!value) throw BadRequest(fmt::format("{} is missing", name));
  return *value;
}

bool Call::Flag(std::string_view name) const {
  std::string value = Text(name, 5);
  if (value == "true") return true;
  if (value == "false") return false;
  throw BadRequest(fmt::format("{} must be true or false", name));
}

}  // namespace DevBackend
