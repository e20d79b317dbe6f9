// A room's record read to be watched: a record that does not hold is refused with the entry it
// fails at, whatever was done to it; one that holds gives the match with its two players.
#include <gtest/gtest.h>

#include <functional>

#include "SignedRecord.h"
#include "engine/events/RoomEvents.h"
#include "replay/RecordedMatch.h"

using namespace Com::Zorvani::Pavrelo;
using namespace ReplayTesting;
using Ludo::Room::RoomValue;

namespace {

// The same value as SignedRecord's default opening time, so an entry written at T0 + 30 comes 30
// ms after the opening.
constexpr std::int64_t T0 = 1'799'000'000'000;

// The opening, two joins, two rolls, a move and a turn timer: entries 0 to 6, closed at 7.
SignedRecord SmallMatch() {
    // The cases below index into this layout: e[3] is the first roll and e[4] the move. An entry
    // added ahead of them shifts the expected entry numbers.
    SignedRecord r("ZV-room");
    r.Join(1, "user-a", T0 + 10);
    r.Join(2, "user-b", T0 + 20);
    r.Event(1, MatchEvent::Dice::Code, Content(MatchEvent::Dice{6}), T0 + 30);
    r.Event(1, MatchEvent::MarkerSelected::Code, Content(MatchEvent::MarkerSelected{"GM1", 6}), T0 + 40);
    r.Event(2, MatchEvent::Timer::Code, Content(MatchEvent::Timer{0.5f}), T0 + 50);
    r.Event(1, MatchEvent::Dice::Code, Content(MatchEvent::Dice{3}), T0 + 60);
    return r;
}

// The key defaults to the one Closed() signs with. An empty key reads the record without checking
// who signed it.
Replay::ReadResult Read(const std::vector<Entry>& entries, const std::string& key = TestKey().PublicKeyHex()) {
    return Replay::ReadRecord(SignedRecord::Text(entries), {.serverKey = key});
}

// Encodes as SignedRecord::Event does, so a content swapped in still has the right form and only
// its digest or its hash can give it away.
std::string HexOf(const RoomValue& v) {
    std::string bytes;
    Ludo::Room::EncodeValue(v, bytes);
    return Ludo::Record::Hex(bytes);
}

}  // namespace

TEST(RecordRead, TamperedRecordsAreRefusedAtTheEntryTheyFailAt) {
    struct Case {
        const char* what;
        std::function<void(std::vector<Entry>&)> tamper;
        std::uint64_t entry;
        const char* why;
    };
    // Closed() gives eight entries, 0 to 7. Erasing index 4 puts the entry numbered 5 in place 4,
    // so the refusal is at 4. A missing closing is reported at the place where the next entry
    // would be: pop_back() leaves 0 to 6 and gives 7, resize(5) leaves 0 to 4 and gives 5.
    const Case cases[] = {
        {"the content of a roll changed", [](auto& e) { e[3].content = HexOf(Content(MatchEvent::Dice{5})); }, 3,
         "content does not match its digest"},
        {"the content and its digest changed", [](auto& e) {
             e[4].content = HexOf(Content(MatchEvent::MarkerSelected{"GM2", 6}));
             // The digest is taken over the encoded bytes, not over their hex text, hence Unhex.
             // Content and digest now agree, so the refusal has to come from the chain.
             e[4].digest = Ludo::Record::Sha256Hex(*Ludo::Record::Unhex(e[4].content));
         }, 4, "was changed, dropped or moved"},
        {"a join's user changed", [](auto& e) { e[2].text = "user-c"; }, 2, "was changed, dropped or moved"},
        {"an entry dropped", [](auto& e) { e.erase(e.begin() + 4); }, 4, "out of order"},
        {"two entries swapped", [](auto& e) { std::swap(e[3], e[4]); }, 3, "out of order"},
        {"the chain rewritten after a change", [](auto& e) {
             e[3].content = HexOf(Content(MatchEvent::Dice{1}));
             e[3].digest = Ludo::Record::Sha256Hex(*Ludo::Record::Unhex(e[3].content));
             // Every entry now fits the one before it, so the changed entry 3 passes. The closing
             // hash is a new one while the signature still belongs to the old, which moves the
             // refusal to entry 7.
             SignedRecord::Rechain(e);
         }, 7, "closing signature does not hold"},
        {"a signature broken", [](auto& e) { e.back().signature[5] = e.back().signature[5] == 'a' ? 'b' : 'a'; }, 7,
         "closing signature does not hold"},
        {"the closing cut off", [](auto& e) { e.pop_back(); }, 7, "never closed"},
        {"the last entries cut off", [](auto& e) { e.resize(5); }, 5, "never closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so one case's tampering never reaches the next.
        std::vector<Entry> entries = SmallMatch().Closed();
        c.tamper(entries);
        const Replay::ReadResult read = Read(entries);
        ASSERT_FALSE(read.match);
        // ASSERT, not EXPECT, because the lines below dereference the refusal.
        ASSERT_TRUE(read.refusal);
        EXPECT_EQ(read.refusal->entry, c.entry) << read.refusal->Describe();
        EXPECT_NE(read.refusal->why.find(c.why), std::string::npos) << read.refusal->Describe();
        // rfind from position 0 can match only at the start, so this checks the prefix of the
        // description.
        EXPECT_EQ(read.refusal->Describe().rfind("at entry " + std::to_string(c.entry) + ": ", 0), 0u);
    }
}

TEST(RecordRead, ARecordSignedByAnotherKeyIsRefusedWhenTheServersKeyIsKnown) {
    // A forger who rewrites the chain and signs it with a key of its own.
    std::vector<Entry> forged = SmallMatch().Closed(TestKey("forger"));
    // The signature fits the public key in the closing entry, so the refusal comes from comparing
    // that key with the server's.
    const Replay::ReadResult refused = Read(forged);
    ASSERT_TRUE(refused.refusal);
    EXPECT_EQ(refused.refusal->entry, 7u);
    EXPECT_NE(refused.refusal->why.find("not the room server's"), std::string::npos);
    // Without a key to check against it is read, and says it was not checked.
    const Replay::ReadResult unchecked = Read(forged, "");
    ASSERT_TRUE(unchecked.match);
    EXPECT_FALSE(unchecked.match->signerChecked);
    EXPECT_EQ(unchecked.match->signer, TestKey("forger").PublicKeyHex());
}

TEST(RecordRead, AnIntactRecordGivesTheMatchAndItsPlayers) {
    // Kept open so that more entries can follow; Closed() works on a copy and leaves r as it is.
    SignedRecord r = SmallMatch();
    // The second player drops and comes back under a new actor number: it keeps its seat.
    r.Join(3, "user-b", T0 + 70);
    r.Event(3, MatchEvent::Timer::Code, Content(MatchEvent::Timer{0.25f}), T0 + 80);
    const Replay::ReadResult read = Read(r.Closed());
    // The message is evaluated only when the assertion fails, so the refusal is not dereferenced
    // on a good read.
    ASSERT_TRUE(read.match) << read.refusal->Describe();
    const Replay::RecordedMatch& m = *read.match;
    EXPECT_EQ(m.room, "ZV-room");
    EXPECT_TRUE(m.byTicket);
    EXPECT_TRUE(m.closed && m.signerChecked);
    // Seven from SmallMatch, the third join, one more event and the closing entry.
    EXPECT_EQ(m.entries, 10u);
    EXPECT_EQ(m.players[0].user, "user-a");
    EXPECT_EQ(m.players[1].user, "user-b");
    // Joins, opening and closing are not events: what remains is entries 3, 4, 5, 6 and 8.
    ASSERT_EQ(m.events.size(), 5u);
    EXPECT_EQ(m.events[0].seq, 3u);
    EXPECT_EQ(m.events[0].content, Content(MatchEvent::Dice{6}));
    // The event was sent as actor 3. It is given under the seat's first number, 2, and sentAs
    // keeps the number the record holds.
    EXPECT_EQ(m.events.back().actor, 2);
    EXPECT_EQ(m.events.back().sentAs, 3);
    // A record cut short is shown only when asked for.
    std::vector<Entry> cut = r.Closed();
    cut.pop_back();
    EXPECT_TRUE(Replay::ReadRecord(SignedRecord::Text(cut), {.unclosed = true}).match);
}

TEST(RecordRead, RecordsThatHoldNoMatchToShowAreRefused) {
    struct Case {
        const char* what;
        std::function<SignedRecord()> make;
        std::uint64_t entry;
        const char* why;
    };
    // An unknown actor is refused at its own event, entry 2. A missing player or roll shows only
    // once the whole record is read, so those are reported at the closing entry: 3 after one join
    // and one event, 4 after two joins and one event.
    const Case cases[] = {
        {"an event from an actor that never joined", [] {
             SignedRecord r("ZV-room");
             r.Join(1, "user-a", T0);
             r.Event(2, MatchEvent::Dice::Code, Content(MatchEvent::Dice{2}), T0 + 1);
             return r;
         }, 2, "never joined"},
        {"one player only", [] {
             SignedRecord r("ZV-room");
             r.Join(1, "user-a", T0);
             r.Event(1, MatchEvent::Dice::Code, Content(MatchEvent::Dice{2}), T0 + 1);
             return r;
         }, 3, "a match needs two"},
        {"nobody rolled", [] {
             SignedRecord r("ZV-room");
             r.Join(1, "user-a", T0);
             r.Join(2, "user-b", T0);
             // An event is there, but it is no roll, so having events is not enough to make a
             // match.
             r.Event(1, LobbyEvent::SendClientTotalAmt::Code, RoomValue(std::int32_t{5}), T0 + 1);
             return r;
         }, 4, "nobody rolled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Replay::ReadResult read = Read(c.make().Closed());
        ASSERT_TRUE(read.refusal);
        EXPECT_EQ(read.refusal->entry, c.entry) << read.refusal->Describe();
        EXPECT_NE(read.refusal->why.find(c.why), std::string::npos) << read.refusal->Describe();
    }
    // A record written before contents were kept holds digests only: nothing to show.
    std::vector<Entry> digests = SmallMatch().Closed();
    for (Entry& e : digests) e.content.clear();
    SignedRecord::Rechain(digests);
    // Chained and signed again, so that neither the chain nor the signature is the reason for the
    // refusal. The public key set by Closed() stays in place.
    digests.back().signature = TestKey().Sign(*Ludo::Record::Unhex(digests.back().hash));
    const Replay::ReadResult read = Read(digests);
    ASSERT_TRUE(read.refusal);
    // Entry 3 is the first event; the opening and the joins before it carry no content.
    EXPECT_EQ(read.refusal->entry, 3u);
    EXPECT_NE(read.refusal->why.find("content was not kept"), std::string::npos);
}
