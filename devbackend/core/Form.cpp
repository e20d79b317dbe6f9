/*
 * Splits form text into pairs, decodes each name and value, and accepts the result only as a
 * whole: one bad pair discards everything. Decoding comes after the split, so an escaped "&" or
 * "=" stays part of its text. Validation comes after decoding, so it sees the bytes that will be
 * stored.
 */
#include "core/Form.h"

#include <cstdint>

namespace DevBackend {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> DecodeFormComponent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Both digits must exist: "%4" is refused, while "%41" gives 4 * 16 + 1 = 65, the letter A.
      if (i + 2 >= text.size()) return std::nullopt;
      int high = HexValue(text[i + 1]);
      int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Reads the length from the lead byte, then gathers six bits from each following byte. E2 82 AC
// starts with 2 and grows to 0x82, then 0x20AC, the euro sign.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t point = 0;
    if (c < 0x80) {
      if (c == 0) return false;  // no NUL inside stored text
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2;
      point = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      point = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      point = c & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    static constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses a character written longer than needed, such as C0 AF for "/": its value 0x2F lies
    // below the two-byte minimum of 0x80. Surrogates and values past the Unicode range fail as
    // well.
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

std::optional<Form> Form::Parse(std::string_view text) {
  Form form;
  while (!text.empty()) {
    size_t end = text.find('&');
    std::string_view pair = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Stray separators are harmless: "a=1&&b" gives a as "1" and b as an empty value.
    if (pair.empty()) continue;
    size_t equals = pair.find('=');
    auto name = DecodeFormComponent(pair.substr(0, equals));
    auto value = DecodeFormComponent(equals == std::string_view::npos ? std::string_view{}
                                                                      : pair.substr(equals + 1));
    if (!name || !value || name->empty() || !IsValidUtf8(*name) || !IsValidUtf8(*value))
      return std::nullopt;
    // Compares decoded names, so "a=1&%61=2" counts as a repeat.
    if (form.Find(*name)) return std::nullopt;
    form.fields.emplace_back(std::move(*name), std::move(*value));
  }
  return form;
}

// The pointer refers into this form and is valid only while the form lives unchanged. A null
// result means the field is absent, which differs from present but empty.
const std::string* Form::Find(std::string_view name) const {
  for (const auto& [key, value] : fields)
    if (key == name) return &value;
  return nullptr;
}

}  // namespace DevBackend
