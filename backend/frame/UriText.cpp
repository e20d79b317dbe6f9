/*
 * Keeps form fields in order and turns text into what may stand in a URL, a form body or a log
 * line. Normalise works on a complete URL, QueryValue on one value inside it and EncodeForm on a
 * POST body; each leaves a different set of characters alone and sends the other bytes through
 * AppendEscaped. MaskForLog stands apart and only builds a copy for logging.
 */
#include "backend/frame/UriText.h"

#include <array>
#include <cctype>

namespace Com::Zorvani::Pavrelo {

// The linear search keeps keys unique and in first-added order: adding a=1, b=2, then a=3 leaves
// a=3, b=2.
void OrderedForm::Add(std::string key, std::optional<std::string> value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

namespace UriText {

namespace {

const char* kHex = "0123456789ABCDEF";

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Reserved characters pass because the input is a whole URL whose separators must survive; '%' is
// left out so that Normalise decides on it separately.
bool AllowedInUri(unsigned char c) {
    if (std::isalnum(c)) return true;
    switch (c) {
    case '-': case '.': case '_': case '~':                                       // unreserved
    case ':': case '/': case '?': case '#': case '[': case ']': case '@':         // gen-delims
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*':
    case '+': case ',': case ';': case '=':                                       // sub-delims
        return true;
    default:
        return false;
    }
}

// The high four bits pick the first digit and the low four the second: byte 0x2F gives "%2F". The
// parameter is unsigned because a negative value would index kHex out of range.
void AppendEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// Not interchangeable with QueryValue: here a space becomes '+', '*' stays and '~' is escaped.
void AppendFormEncoded(std::string& out, std::string_view text) {
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') out += static_cast<char>(c);
        else if (c == ' ') out += '+';
        else AppendEscaped(out, c);
    }
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsSecretField(std::string_view name) {
    static constexpr std::array<std::string_view, 6> names = {"userToken", "token", "jwt", "jwtToken",
                                                              "authorization", "secureKey"};
    for (auto n : names)
        if (EqualsIgnoreCase(name, n)) return true;
    return false;
}

}  // namespace

std::string QueryValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
        else AppendEscaped(out, c);
    }
    return out;
}

std::string Normalise(std::string_view url) {
    std::string out;
    out.reserve(url.size() + 8);
    for (std::size_t i = 0; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        // An escape is kept only when two hex digits follow: "%41" stays, while the '%' ending
        // "100%" becomes "%25".
        if (c == '%' && i + 2 < url.size() && IsHex(url[i + 1]) && IsHex(url[i + 2]))
            out += '%';
        else if (AllowedInUri(c)) out += static_cast<char>(c);
        else AppendEscaped(out, c);
    }
    return out;
}

std::optional<std::string> EncodeForm(const OrderedForm& form, std::string* absentKey) {
    std::string body;
    for (const auto& [key, value] : form.Entries()) {
        // An absent value discards the whole body, whereas an empty one is written as "key=".
        if (!value) {
            if (absentKey) *absentKey = key;
            return std::nullopt;
        }
        if (!body.empty()) body += '&';
        AppendFormEncoded(body, key);
        body += '=';
        AppendFormEncoded(body, *value);
    }
    return body;
}

std::string MaskForLog(std::string_view url) {
    std::size_t query = url.find('?');
    if (query == std::string_view::npos) return std::string(url);
    std::string out(url.substr(0, query + 1));
    std::string_view rest = url.substr(query + 1);
    // Each pass copies one part between '&' signs: "?token=abc&x=1" gives "?token=***&x=1". A
    // trailing '&' yields one last empty part, so the separators are kept.
    while (true) {
        std::size_t amp = rest.find('&');
        std::string_view part = rest.substr(0, amp);
        std::size_t eq = part.find('=');
        if (eq != std::string_view::npos && IsSecretField(part.substr(0, eq))) {
            out += part.substr(0, eq + 1);
            out += "***";
        } else {
            out += part;
        }
        if (amp == std::string_view::npos) break;
        out += '&';
        rest = rest.substr(amp + 1);
    }
    return out;
}

}  // namespace UriText
}  // namespace Com::Zorvani::Pavrelo
