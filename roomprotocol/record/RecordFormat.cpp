#include "roomprotocol/record/RecordFormat.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>
#include <nlohmann/json.hpp>

namespace Ludo::Record {

const char* ToString(EntryKind kind) {
    switch (kind) {
        case EntryKind::Open: return "open";
        case EntryKind::Join: return "join";
        case EntryKind::Event: return "event";
        case EntryKind::Close: return "close";
    }
    return "?";
}

std::optional<EntryKind> EntryKindFrom(std::string_view text) {
    for (EntryKind k : {EntryKind::Open, EntryKind::Join, EntryKind::Event, EntryKind::Close})
        if (text == ToString(k)) return k;
    return std::nullopt;
}

std::string Hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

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

std::string ChainHash(const Entry& e) {
    // Fields joined by newlines; the text goes last and whole, so no field can pose as another.
    std::string body = e.prev;
    body += '\n' + std::to_string(e.seq) + '\n' + std::to_string(e.timeMs) + '\n' + ToString(e.kind) + '\n' +
            std::to_string(e.actor) + '\n' + std::to_string(e.code) + '\n' + e.digest + '\n' + e.text;
    return Sha256Hex(body);
}

std::string ToJsonLine(const Entry& e) {
    nlohmann::ordered_json j;
    j["seq"] = e.seq;
    j["time"] = e.timeMs;
    j["kind"] = ToString(e.kind);
    if (e.kind == EntryKind::Join || e.kind == EntryKind::Event) j["actor"] = e.actor;
    if (e.kind == EntryKind::Event) {
        j["code"] = e.code;
        j["digest"] = e.digest;
    }
    if (!e.text.empty()) j["text"] = e.text;
    j["hash"] = e.hash;  // the previous hash is the line before's: not written twice
    if (e.kind == EntryKind::Close) {
        j["signature"] = e.signature;
        j["key"] = e.publicKey;
    }
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<Entry> FromJsonLine(std::string_view line) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    try {
        Entry e;
        e.seq = j.at("seq").get<std::uint64_t>();
        e.timeMs = j.at("time").get<std::int64_t>();
        auto kind = EntryKindFrom(j.at("kind").get<std::string>());
        if (!kind) return std::nullopt;
        e.kind = *kind;
        e.actor = j.value("actor", 0);
        e.code = j.value("code", 0);
        e.digest = j.value("digest", "");
        e.text = j.value("text", "");
        e.hash = j.at("hash").get<std::string>();
        e.signature = j.value("signature", "");
        e.publicKey = j.value("key", "");
        return e;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::string FilePrefixFor(std::string_view roomName) { return Hex(roomName) + "-"; }

std::string FileNameFor(std::string_view roomName, std::int64_t openedMs, int worker) {
    return FilePrefixFor(roomName) + std::to_string(openedMs) + "-" + std::to_string(worker) + ".jsonl";
}

bool VerifySignature(std::string_view publicKeyHex, std::string_view hashHex, std::string_view signatureHex) {
    auto key = Unhex(publicKeyHex);
    auto hash = Unhex(hashHex);
    auto signature = Unhex(signatureHex);
    if (!key || !hash || !signature || key->size() != 32) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key->data()),
                                    key->size()),
        EVP_PKEY_free);
    if (!pkey) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                            reinterpret_cast<const unsigned char*>(hash->data()), hash->size()) == 1;
}

Check CheckRecord(std::string_view text) {
    Check check;
    std::string prev(kNoPrevious);
    std::size_t start = 0;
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
            break;
        }
        if (check.closed) broken("entries after the closing entry");
        if (e->seq != check.entries.size()) broken("entry " + std::to_string(check.entries.size()) + " is out of order");
        if ((e->kind == EntryKind::Open) != check.entries.empty()) broken("the record does not begin with its opening");
        e->prev = prev;
        if (ChainHash(*e) != e->hash) broken("entry " + std::to_string(e->seq) + " was changed, dropped or moved");
        if (e->kind == EntryKind::Close) {
            check.closed = true;
            check.publicKey = e->publicKey;
            check.signatureValid = VerifySignature(e->publicKey, e->hash, e->signature);
        }
        prev = e->hash;
        check.entries.push_back(std::move(*e));
    }
    if (check.chainIntact && !check.closed) check.problem = "the record was never closed";
    else if (check.chainIntact && !check.signatureValid) check.problem = "the closing signature does not hold";
    return check;
}

}  // namespace Ludo::Record
