/*
 * Turns match-record entries into JSON lines and back, links them by SHA-256 and checks the text
 * of a whole record. An entry needs its prev set before ChainHash, and the result stored in hash
 * before ToJsonLine, which writes hash as it finds it. CheckRecord goes the other way: it splits
 * the text, reads each line with FromJsonLine, restores prev from the line before and computes the
 * hash again. Fields that ToJsonLine leaves out must therefore hold the defaults that FromJsonLine
 * fills in.
 */
#include "roomprotocol/record/RecordFormat.h"

#include "roomprotocol/record/Ed25519Key.h"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <iterator>
#include <limits>
#include <memory>
#include <type_traits>
#include <nlohmann/json.hpp>

namespace Ludo::Record {

// ChainHash hashes these words and ToJsonLine writes them, so changing one makes records already
// written fail their check.
const char* ToString(EntryKind kind) {
    switch (kind) {
        case EntryKind::Open: return "open";
        case EntryKind::Join: return "join";
        case EntryKind::Event: return "event";
        case EntryKind::Close: return "close";
    }
    return "?";
}

// Compares with ToString's own words, so the two directions cannot differ. A new kind must join
// this list too, or its lines cannot be read back.
std::optional<EntryKind> EntryKindFrom(std::string_view text) {
    for (EntryKind k : {EntryKind::Open, EntryKind::Join, EntryKind::Event, EntryKind::Close})
        if (text == ToString(k)) return k;
    return std::nullopt;
}

std::string Hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The bytes must be unsigned: a negative char would shift to a negative index. Byte 0xE9 gives
    // digits 14 and 9, "e9".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Takes lowercase digits only, as Hex writes them, so "4a" gives byte 74 but "4A" gives nothing.
// Empty input is valid and gives an empty string, which callers must tell from nullopt.
std::optional<std::string> Unhex(std::string_view hex) {
    if (hex.size() % 2) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = value(hex[i]), lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi << 4 | lo);
    }
    return out;
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char out[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out);
    return Hex({reinterpret_cast<const char*>(out), sizeof out});
}

// The content, signature and public key stay out of the hash. Content counts through its digest,
// and the signature cannot be included because it is made over this hash.
std::string ChainHash(const Entry& e) {
    // Fields joined by newlines; the text goes last and whole, so no field can pose as another.
    // The relay hashes every event: one buffer per thread, no allocation once it has grown.
    static thread_local std::string body;
    body.clear();
    fmt::format_to(std::back_inserter(body), "{}\n{}\n{}\n{}\n{}\n{}\n{}\n", e.prev, e.seq, e.timeMs, ToString(e.kind),
                   e.actor, e.code, e.digest);
    body += e.text;
    return Sha256Hex(body);
}

std::string ToJsonLine(const Entry& e) {
    if (e.kind == EntryKind::Event && e.text.empty())  // the common line: numbers and hex only
        return e.content.empty()
                   ? fmt::format(R"({{"seq":{},"time":{},"kind":"event","actor":{},"code":{},"digest":"{}","hash":"{}"}})",
                                 e.seq, e.timeMs, e.actor, e.code, e.digest, e.hash)
                   : fmt::format(
                         R"({{"seq":{},"time":{},"kind":"event","actor":{},"code":{},"digest":"{}","content":"{}","hash":"{}"}})",
                         e.seq, e.timeMs, e.actor, e.code, e.digest, e.content, e.hash);
    nlohmann::ordered_json j;
    j["seq"] = e.seq;
    j["time"] = e.timeMs;
    j["kind"] = ToString(e.kind);
    // An opening or closing line carries no actor and reads back as 0, while ChainHash hashes
    // whatever actor the entry holds; it must be 0 for these kinds.
    if (e.kind == EntryKind::Join || e.kind == EntryKind::Event) j["actor"] = e.actor;
    if (e.kind == EntryKind::Event) {
        j["code"] = e.code;
        j["digest"] = e.digest;
        if (!e.content.empty()) j["content"] = e.content;
    } else if (e.code != 0) {
        j["code"] = e.code;
    }
    if (!e.text.empty()) j["text"] = e.text;
    j["hash"] = e.hash;  // the previous hash is the line before's: not written twice
    if (e.kind == EntryKind::Close) {
        j["signature"] = e.signature;
        j["key"] = e.publicKey;
    }
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

// A whole number of the field's type, or nothing: a fraction, a text or a number out of range
// is no entry (converting them would be undefined or silently wrong).
template <class T>
std::optional<T> Whole(const nlohmann::json& j, const char* key, std::optional<T> absent = std::nullopt) {
    auto it = j.find(key);
    if (it == j.end()) return absent;
    // The parser stores non-negative whole numbers as unsigned and negative ones as signed.
    // Unsigned goes first because is_number_integer is true for both, and a value above the int64
    // range would not survive the signed path. For int32, 2147483648 is refused here before the
    // cast.
    if (it->is_number_unsigned()) {
        auto v = it->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
        return static_cast<T>(v);
    }
    if (it->is_number_integer()) {
        auto v = it->get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (v < 0) return std::nullopt;
        } else if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) {
            return std::nullopt;
        }
        return static_cast<T>(v);
    }
    return std::nullopt;
}

// A missing optional field reads as "", the same as one written empty; a field of another type
// refuses the line even when optional.
std::optional<std::string> Text(const nlohmann::json& j, const char* key, bool required) {
    auto it = j.find(key);
    if (it == j.end()) return required ? std::nullopt : std::optional<std::string>("");
    if (!it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::optional<Entry> FromJsonLine(std::string_view line) {
    // With exceptions off, bad JSON yields a discarded value, which is no object, so the next test
    // covers syntax errors too.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto seq = Whole<std::uint64_t>(j, "seq");
    auto time = Whole<std::int64_t>(j, "time");
    auto actor = Whole<std::int32_t>(j, "actor", 0);
    auto code = Whole<std::int32_t>(j, "code", 0);
    auto kindText = Text(j, "kind", true);
    auto digest = Text(j, "digest", false), text = Text(j, "text", false), hash = Text(j, "hash", true);
    auto content = Text(j, "content", false);
    auto signature = Text(j, "signature", false), key = Text(j, "key", false);
    if (!seq || !time || !actor || !code || !kindText || !digest || !text || !hash || !signature || !key || !content)
        return std::nullopt;
    auto kind = EntryKindFrom(*kindText);
    if (!kind) return std::nullopt;
    Entry e;
    e.seq = *seq;
    e.timeMs = *time;
    e.kind = *kind;
    e.actor = *actor;
    e.code = *code;
    e.digest = std::move(*digest);
    e.content = std::move(*content);
    e.text = std::move(*text);
    e.hash = std::move(*hash);
    e.signature = std::move(*signature);
    e.publicKey = std::move(*key);
    return e;
}

// Hex never contains a dash, so no room's prefix begins another's: "a" gives "61-" and "ab" gives
// "6162-".
std::string FilePrefixFor(std::string_view roomName) { return Hex(roomName) + "-"; }

std::string FileNameFor(std::string_view roomName, std::int64_t openedMs, int worker) {
    return FilePrefixFor(roomName) + std::to_string(openedMs) + "-" + std::to_string(worker) + ".jsonl";
}

// The signature covers the 32 raw bytes of the hash, not its 64 hex characters; a signer must
// unhex first as well.
bool VerifySignature(std::string_view publicKeyHex, std::string_view hashHex, std::string_view signatureHex) {
    auto hash = Unhex(hashHex);
    return hash && VerifyBytes(publicKeyHex, *hash, signatureHex);
}

Check CheckRecord(std::string_view text) {
    Check check;
    std::string prev(kNoPrevious);
    std::size_t start = 0;
    // Keeps only the first problem. The index is the number of entries accepted so far, so this
    // must run before the current entry is pushed.
    auto broken = [&](std::string why) {
        if (check.chainIntact) {
            check.chainIntact = false;
            check.firstBroken = check.entries.size();
            check.problem = std::move(why);
        }
    };
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (line.empty()) continue;
        auto e = FromJsonLine(line);
        if (!e) {
            broken("entry " + std::to_string(check.entries.size()) + " cannot be read");
            // Without a readable hash the next line has nothing to chain to, so reading ends;
            // after other problems it goes on, and entries still fills up.
            break;
        }
        if (check.closed) broken("entries after the closing entry");
        if (e->seq != check.entries.size()) broken("entry " + std::to_string(check.entries.size()) + " is out of order");
        // One comparison catches both a first entry that is no opening and an opening further
        // down.
        if ((e->kind == EntryKind::Open) != check.entries.empty()) broken("the record does not begin with its opening");
        e->prev = prev;
        if (ChainHash(*e) != e->hash) broken("entry " + std::to_string(e->seq) + " was changed, dropped or moved");
        // ChainHash does not see the content, so altered content shows only here. An event without
        // content passes on its digest alone.
        if (!e->content.empty()) {
            auto bytes = Unhex(e->content);
            if (!bytes || Sha256Hex(*bytes) != e->digest)
                broken("entry " + std::to_string(e->seq) + "'s content does not match its digest");
        }
        if (e->kind == EntryKind::Close) {
            check.closed = true;
            check.publicKey = e->publicKey;
            // The key comes from the record itself: a valid signature shows that this key signed,
            // not whose key it is.
            check.signatureValid = VerifySignature(e->publicKey, e->hash, e->signature);
        }
        prev = e->hash;
        check.entries.push_back(std::move(*e));
    }
    // These two problems leave chainIntact true, so a caller must also look at closed and
    // signatureValid. Empty text ends here as never closed.
    if (check.chainIntact && !check.closed) check.problem = "the record was never closed";
    else if (check.chainIntact && !check.signatureValid) check.problem = "the closing signature does not hold";
    return check;
}

}  // namespace Ludo::Record
