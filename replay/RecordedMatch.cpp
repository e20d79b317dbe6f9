/*
 * Turns a record's text into a match to watch, or into the first reason it can't be. ReadRecord
 * checks size, chain, closing, signature and key in that order, then passes the entries to
 * MatchOf, which picks out the two players and the events they sent. MatchOf tests the order,
 * ranges and contents it relies on itself, because it can also be called directly. Either way the
 * result holds a match or a refusal, not both.
 */
#include "replay/RecordedMatch.h"

#include <algorithm>
#include <map>

namespace Com::Zorvani::Pavrelo::Replay {

using Ludo::Record::EntryKind;

namespace {

// Entry 0 stands for a fault of the record as a whole.
ReadResult Refused(std::uint64_t entry, std::string why) { return {std::nullopt, Refusal{entry, std::move(why)}}; }

constexpr std::uint8_t DiceCode = 1;

}  // namespace

ReadResult ReadRecord(std::string_view text, const ReadOptions& options) {
    // Tested before parsing, so an oversized text costs no work.
    if (text.size() > MaxRecordBytes)
        return Refused(0, "the record is larger than any room's record (" + std::to_string(MaxRecordBytes >> 20) + " MB)");
    const Ludo::Record::Check check = Ludo::Record::CheckRecord(text);
    // An empty list with a broken chain goes on to the next test, which names the broken entry.
    // Past both, there is at least one entry and back() is valid.
    if (check.entries.empty() && check.chainIntact) return Refused(0, "the record holds no entries");
    if (!check.chainIntact) return Refused(check.firstBroken, check.problem);
    const std::uint64_t last = check.entries.back().seq;
    // The refusal names the entry after the last, where the closing one would have stood.
    if (!check.closed && !options.unclosed)
        return Refused(last + 1, "the record was never closed (its room server stopped before the room ended), so "
                                 "nothing signs it; --unclosed shows what it holds");
    if (check.closed && !check.signatureValid) return Refused(last, "the closing signature does not hold");
    if (check.closed && !options.serverKey.empty() && check.publicKey != options.serverKey)
        return Refused(last, "signed with a key that is not the room server's (" + check.publicKey + ")");

    ReadResult read = MatchOf(check.entries);
    if (read.match) {
        read.match->closed = check.closed;
        read.match->signer = check.closed ? check.publicKey : "";
        // Without a key to compare, the signature was only tested against the key the record
        // names, and this stays false to say so.
        read.match->signerChecked = check.closed && !options.serverKey.empty();
    }
    return read;
}

ReadResult MatchOf(const std::vector<Ludo::Record::Entry>& entries) {
    RecordedMatch m;
    m.entries = entries.size();
    if (entries.empty()) return Refused(0, "the record holds no entries");
    m.room = entries.front().text;
    m.byTicket = entries.front().kind == EntryKind::Open && entries.front().code == Ludo::Record::AdmitsByTicket;
    m.openedMs = entries.front().timeMs;

    // Each user plays under its first actor number; a second join (after leaving) keeps it.
    std::map<std::int32_t, std::int32_t> seatOf;  // actor -> first actor of its user
    std::map<std::string, std::int32_t> firstActor;
    std::vector<Player> players;
    bool rolled = false;
    for (const auto& e : entries) {
        if (e.kind == EntryKind::Join) {
            // emplace keeps the first actor number of a known user. Someone who joins as 1, leaves
            // and returns as 3 gets seatOf[3] = 1, so later events have actor 1 and sentAs 3, and
            // no third player is counted.
            auto [at, fresh] = firstActor.emplace(e.text, e.actor);
            if (fresh) players.push_back({e.actor, e.text});
            seatOf[e.actor] = at->second;
            continue;
        }
        if (e.kind != EntryKind::Event) continue;
        const auto seat = seatOf.find(e.actor);
        if (seat == seatOf.end()) return Refused(e.seq, "actor " + std::to_string(e.actor) + " sent an event but never joined");
        // The range is tested before the cast to eight bits, which would otherwise turn 257 into
        // 1, the dice code.
        if (e.code < 0 || e.code > 255) return Refused(e.seq, "event code " + std::to_string(e.code) + " is not a room event's");
        if (e.content.empty())
            return Refused(e.seq, "the event's content was not kept (a record written before contents were): "
                                  "there is nothing to show");
        const auto bytes = Ludo::Record::Unhex(e.content);
        RecordedEvent out{e.seq, e.timeMs, seat->second, e.actor, static_cast<std::uint8_t>(e.code), {}};
        if (!bytes || !Ludo::Room::DecodeValue(*bytes, out.content))
            return Refused(e.seq, "the event's content cannot be read");
        rolled = rolled || out.code == DiceCode;
        m.events.push_back(std::move(out));
    }
    const std::uint64_t end = entries.back().seq;
    // This counts different users, not joins, so coming back doesn't make a room too full.
    if (players.size() != 2)
        return Refused(end, "the room held " + std::to_string(players.size()) + " player(s), a match needs two");
    if (!rolled) return Refused(end, "nobody rolled the dice in this room: the record holds no match");
    // The first player is the room's creator, its master client at the start: the lower seat.
    std::sort(players.begin(), players.end(), [](const Player& a, const Player& b) { return a.actor < b.actor; });
    m.players = {players[0], players[1]};
    return {std::move(m), std::nullopt};
}

}  // namespace Com::Zorvani::Pavrelo::Replay
