/*
 * Turns JSON values into the types that record fields use, and throws when a value does not fit.
 * ReadRecord in the header calls IsBlank and ParseReply first; the record template then checks the
 * keys with CheckDistinctKeys, pairs them with fields through KeyEquals and passes each value to
 * the Read overload for the field's type. Rejections go through Fail, and the templates catch them
 * to put the key or list index in front, so a nested error names its path. The functions share no
 * state.
 */
#include "wirerecords/RecordReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Com::Zorvani::Pavrelo::RecordReading {

namespace {

// Folds ASCII letters only, whatever the locale, so the bytes of a multi-byte UTF-8 letter must
// match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Whole numbers only, in the 32-bit signed range.
int ToInt32(const nlohmann::json& j) {
    using Limits = std::numeric_limits<int>;
    // The parser stores -5 as number_integer and 5 as number_unsigned, so both cases are needed
    // for ordinary whole numbers.
    switch (j.type()) {
    case nlohmann::json::value_t::number_integer: {
        auto v = j.get<std::int64_t>();
        // The range is checked on the 64-bit value, before the cast could change it: 2147483647
        // passes and 2147483648 fails.
        if (v < Limits::min() || v > Limits::max()) Fail("number out of the int range: " + std::to_string(v));
        return static_cast<int>(v);
    }
    case nlohmann::json::value_t::number_unsigned: {
        auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(Limits::max())) Fail("number out of the int range: " + std::to_string(v));
        return static_cast<int>(v);
    }
    case nlohmann::json::value_t::number_float: {
        double v = j.get<double>();
        // Infinity equals its own truncation, so it needs the separate finite test. 3.0 and 1e3
        // pass as 3 and 1000, while 3.7 fails.
        if (!std::isfinite(v) || v != std::trunc(v)) Fail("expected a whole number, got " + j.dump());
        if (v < Limits::min() || v > Limits::max()) Fail("number out of the int range: " + j.dump());
        return static_cast<int>(v);
    }
    case nlohmann::json::value_t::string: {
        const auto& s = j.get_ref<const std::string&>();
        std::string_view digits = s;
        // from_chars takes a minus sign but no plus sign, so "+5" is read from its second
        // character.
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        int v = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        // Parsing must reach the end of the text. "12a" stops at the letter and "3.0" at the
        // point, so both fail, as do a leading space and a value too large for int.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
            Fail("expected an int, got the text \"" + s + "\"");
        return v;
    }
    default:
        Fail(std::string("expected an int, got ") + KindName(j));
    }
}

}  // namespace

void Fail(const std::string& what) { throw RecordFormatError(what); }

bool KeyEquals(std::string_view a, std::string_view b, KeyMatch match) {
    return match == KeyMatch::Exact ? a == b : EqualsIgnoreCase(a, b);
}

void CheckDistinctKeys(const nlohmann::json::object_t& object) {
    if (object.size() < 2) return;
    // Small objects are compared pair by pair without copying keys, at most 276 comparisons for 24
    // keys. Larger ones take the sorting path below.
    if (object.size() <= 24) {
        for (auto a = object.begin(); a != object.end(); ++a)
            for (auto b = std::next(a); b != object.end(); ++b)
                if (EqualsIgnoreCase(a->first, b->first))
                    Fail("keys \"" + a->first + "\" and \"" + b->first + "\" differ only by case");
        return;
    }
    std::vector<std::string> keys;
    keys.reserve(object.size());
    for (const auto& entry : object) keys.push_back(Lowered(entry.first));
    // Sorting puts equal lowered keys side by side, which adjacent_find relies on. The message can
    // then show only the lowered spelling.
    std::sort(keys.begin(), keys.end());
    auto dup = std::adjacent_find(keys.begin(), keys.end());
    if (dup != keys.end()) Fail("two keys differ only by case: \"" + *dup + "\"");
}

const char* KindName(const nlohmann::json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::string: return "a text";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::binary: return "binary data";
    case nlohmann::json::value_t::discarded: return "nothing";
    default: return "a number";
    }
}

void Read(const nlohmann::json& j, int& out, KeyMatch) { out = ToInt32(j); }

void Read(const nlohmann::json& j, std::optional<int>& out, KeyMatch) {
    if (j.is_null()) out.reset();
    else out = ToInt32(j);
}

// Numbers are refused, so 1 does not count as true; null is refused too.
void Read(const nlohmann::json& j, bool& out, KeyMatch) {
    if (j.is_boolean()) {
        out = j.get<bool>();
        return;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (EqualsIgnoreCase(s, "true")) { out = true; return; }
        if (EqualsIgnoreCase(s, "false")) { out = false; return; }
        Fail("expected a boolean, got the text \"" + s + "\"");
    }
    Fail(std::string("expected a boolean, got ") + KindName(j));
}

// Null fails here; the optional overload below handles it before calling this one. Numbers take
// their JSON spelling, so 200 becomes "200" and 200.0 becomes "200.0".
void Read(const nlohmann::json& j, std::string& out, KeyMatch) {
    switch (j.type()) {
    case nlohmann::json::value_t::string: out = j.get_ref<const std::string&>(); return;
    case nlohmann::json::value_t::boolean: out = j.get<bool>() ? "True" : "False"; return;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: out = j.dump(); return;
    default: Fail(std::string("expected a text, got ") + KindName(j));
    }
}

void Read(const nlohmann::json& j, std::optional<std::string>& out, KeyMatch match) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    // Reading into a local first leaves the field as it was if the value is refused.
    std::string text;
    Read(j, text, match);
    out = std::move(text);
}

// Null is refused as well, so a date can be absent only by leaving out its key.
void Read(const nlohmann::json& j, DateTime& out, KeyMatch) {
    if (!j.is_string()) Fail(std::string("expected a date-time text, got ") + KindName(j));
    auto parsed = DateTime::ParseIso8601(j.get_ref<const std::string&>());
    if (!parsed) Fail("not an ISO 8601 date-time: \"" + j.get<std::string>() + "\"");
    out = *parsed;
}

void Read(const nlohmann::json& j, nlohmann::json& out, KeyMatch) { out = j; }

bool IsBlank(std::string_view text) {
    // True for an empty text too, since all_of holds over no characters. The four characters are
    // JSON's own whitespace.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

nlohmann::json ParseReply(std::string_view text) {
    // With exceptions off, a syntax error comes back as a discarded value, so callers see
    // RecordFormatError and not the library's own exception.
    auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) Fail("the reply is not JSON");
    // Null is let through because ReadRecord turns it into no record.
    if (!j.is_object() && !j.is_null()) Fail(std::string("expected an object, got ") + KindName(j));
    return j;
}

}  // namespace Com::Zorvani::Pavrelo::RecordReading
