#pragma once
// A room's record made as the room server writes one: entries chained, the closing entry's
// hash signed with a key of the test's own. Entries can be changed afterwards to tamper with it.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "roomprotocol/RoomValue.h"
#include "roomprotocol/record/Ed25519Key.h"
#include "roomprotocol/record/RecordFormat.h"

namespace ReplayTesting {

using Ludo::Record::Entry;
using Ludo::Record::EntryKind;

// A signing key in a folder of its own, made once per process.
inline const Ludo::Record::Ed25519Key& TestKey(const std::string& name = "record") {
    static std::map<std::string, std::unique_ptr<Ludo::Record::Ed25519Key>> keys;
    auto& key = keys[name];
    if (!key) {
        const auto folder = std::filesystem::temp_directory_path() / ("replay-test-keys-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::remove(folder / (name + ".key"));
        std::filesystem::remove(folder / (name + ".key.pub"));
        key = Ludo::Record::Ed25519Key::LoadOrCreate((folder / (name + ".key")).string());
    }
    return *key;
}

class SignedRecord {
public:
    explicit SignedRecord(const std::string& room, std::int64_t openedMs = 1'799'000'000'000, bool byTicket = true) {
        Add({.timeMs = openedMs, .kind = EntryKind::Open, .code = byTicket ? Ludo::Record::AdmitsByTicket : 0, .text = room});
    }
    void Join(std::int32_t actor, const std::string& user, std::int64_t timeMs) {
        Add({.timeMs = timeMs, .kind = EntryKind::Join, .actor = actor, .text = user});
    }
    void Event(std::int32_t actor, std::uint8_t code, const Ludo::Room::RoomValue& content, std::int64_t timeMs) {
        std::string bytes;
        Ludo::Room::EncodeValue(content, bytes);
        Add({.timeMs = timeMs, .kind = EntryKind::Event, .actor = actor, .code = code,
             .digest = Ludo::Record::Sha256Hex(bytes), .content = Ludo::Record::Hex(bytes)});
    }
    // The entries chained and the last one closing the record, signed by `key`.
    std::vector<Entry> Closed(const Ludo::Record::Ed25519Key& key = TestKey()) const {
        std::vector<Entry> out = entries_;
        Entry close{.timeMs = out.back().timeMs + 1, .kind = EntryKind::Close, .text = std::to_string(out.size())};
        out.push_back(close);
        Rechain(out);
        out.back().publicKey = key.PublicKeyHex();
        out.back().signature = key.Sign(*Ludo::Record::Unhex(out.back().hash));
        return out;
    }
    const std::vector<Entry>& Open() const { return entries_; }

    // Gives every entry its place and its hash again, as a forger who rewrites the chain would.
    static void Rechain(std::vector<Entry>& entries) {
        std::string prev(Ludo::Record::kNoPrevious);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].seq = i;
            entries[i].prev = prev;
            entries[i].hash = Ludo::Record::ChainHash(entries[i]);
            prev = entries[i].hash;
        }
    }
    static std::string Text(const std::vector<Entry>& entries) {
        std::string text;
        for (const Entry& e : entries) text += Ludo::Record::ToJsonLine(e) + "\n";
        return text;
    }

private:
    void Add(Entry e) {
        e.seq = entries_.size();
        e.prev = entries_.empty() ? std::string(Ludo::Record::kNoPrevious) : entries_.back().hash;
        e.hash = Ludo::Record::ChainHash(e);
        entries_.push_back(std::move(e));
    }
    std::vector<Entry> entries_;
};

}  // namespace ReplayTesting
