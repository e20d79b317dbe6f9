#pragma once
// Match records as the room server writes them (roomprotocol/record): entries chained one to
// the next, the closing one signed, for tests of what the backend makes of them.
#include "roomprotocol/record/Ed25519Key.h"
#include "roomprotocol/record/RecordFormat.h"

#include <cstdint>
#include <string>

namespace BackendTest {

class RecordWriter {
public:
    RecordWriter(const Ludo::Record::Ed25519Key& key, const std::string& room, bool byTicket = true) : key_(key) {
        Ludo::Record::Entry e;
        e.kind = Ludo::Record::EntryKind::Open;
        e.code = byTicket ? Ludo::Record::AdmitsByTicket : 0;
        e.text = room;
        Append(e);
    }
    RecordWriter& Join(int actor, const std::string& userId) {
        Ludo::Record::Entry e;
        e.kind = Ludo::Record::EntryKind::Join;
        e.actor = actor;
        e.text = userId;
        Append(e);
        return *this;
    }
    // An event with its content as relayed (msgpack; by default [0]).
    RecordWriter& Event(int actor, int code, std::string content = std::string("\x91\x00", 2)) {
        Ludo::Record::Entry e;
        e.kind = Ludo::Record::EntryKind::Event;
        e.actor = actor;
        e.code = code;
        e.digest = Ludo::Record::Sha256Hex(content);
        e.content = Ludo::Record::Hex(content);
        Append(e);
        return *this;
    }
    // `count` presence beacons (code 16) from `actor`.
    RecordWriter& Beacons(int actor, int count) {
        for (int i = 0; i < count; ++i) Event(actor, 16);
        return *this;
    }
    // The record, closed and signed.
    std::string Close() {
        Ludo::Record::Entry e;
        e.kind = Ludo::Record::EntryKind::Close;
        e.text = std::to_string(next_);
        Append(e);
        return text_;
    }

private:
    void Append(Ludo::Record::Entry e) {
        e.seq = next_++;
        e.timeMs = time_ += 100;
        e.prev = last_;
        e.hash = Ludo::Record::ChainHash(e);
        if (e.kind == Ludo::Record::EntryKind::Close) {
            e.signature = key_.Sign(*Ludo::Record::Unhex(e.hash));
            e.publicKey = key_.PublicKeyHex();
        }
        last_ = e.hash;
        text_ += Ludo::Record::ToJsonLine(e) + "\n";
    }

    const Ludo::Record::Ed25519Key& key_;
    std::string text_, last_ = std::string(Ludo::Record::kNoPrevious);
    std::uint64_t next_ = 0;
    std::int64_t time_ = 1700000000000;
};

}  // namespace BackendTest
