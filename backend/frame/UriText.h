#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "backend/frame/WebServiceTypes.h"

namespace Com::Zorvani::Pavrelo::UriText {

// Percent-encodes what may not stand in a URI (a space, quotes, braces, bytes beyond
// ASCII ...), keeping existing %XX escapes and every reserved character.
std::string Normalise(std::string_view url);

// One value for a URL query, percent-encoded so that nothing in it (&, =, #, +, a space
// ...) adds, cuts or ends a parameter: all but letters, digits and -._~ become %XX.
std::string QueryValue(std::string_view value);

// The application/x-www-form-urlencoded body of the fields, in their order. Empty when a
// value is absent; `absentKey` then names the field.
std::optional<std::string> EncodeForm(const OrderedForm& form, std::string* absentKey = nullptr);

// The URL as it may appear in a log: bearer tokens and the values of token-like query
// fields are masked. The URL sent is never changed.
std::string MaskForLog(std::string_view url);

}  // namespace Com::Zorvani::Pavrelo::UriText
