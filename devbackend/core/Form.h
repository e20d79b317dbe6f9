#pragma once
// Fields of an application/x-www-form-urlencoded body or of a URL query.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace DevBackend {

class Form {
 public:
  // Strict: a bad percent escape, a repeated name or text that is not UTF-8
  // makes the whole input malformed (nullopt). Empty input gives no fields.
  static std::optional<Form> Parse(std::string_view text);

  const std::string* Find(std::string_view name) const;
  size_t Size() const { return fields.size(); }

 private:
  std::vector<std::pair<std::string, std::string>> fields;
};

// Percent-decoding with '+' as a space; nullopt on a malformed escape.
std::optional<std::string> DecodeFormComponent(std::string_view text);

bool IsValidUtf8(std::string_view text);

}  // namespace DevBackend
