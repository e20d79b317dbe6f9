// The match record the real server keeps: what it relayed, chained and signed when the room
// closes; any change to the file afterwards shows.
#include "RoomTestClients.h"
#include "ServerProcess.h"
#include "roomprotocol/record/RecordFormat.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Ludo::Room::Testing {
namespace {

using namespace Ludo::Net;
namespace fs = std::filesystem;

// Reads in binary, so the checks see the file's exact bytes. A file that cannot be opened gives an
// empty string, not an error.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The mask drops the file type and keeps the permission bits. `st` starts zeroed, so a failed
// `stat` gives 0, which no expected mode equals.
unsigned ModeOf(const fs::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_mode & 0777;
}

// Newlines are dropped here and put back by `Join`, so `Join(Lines(text))` is `text` again as long
// as it ends in a newline; the "untouched" case relies on that.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

class MatchRecord : public ::testing::Test {
protected:
    void SetUp() override {
        // Only leftovers are removed; the folder is not made here, so the first server of a test
        // starts without one.
        folder = fs::temp_directory_path() / ("match-record-" + std::to_string(::getpid()));
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Two players meet in `room`, send `events` between them, and leave: the room closes.
    void PlayOneMatch(ServerProcess& server, const std::string& room, int events) {
        Device a(server.Address()), b(server.Address());
        MeetIn(a, b, room);
        for (int i = 0; i < events; ++i) a.client.RaiseEvent(2, RoomArray{RoomValue(i)});
        b.client.RaiseEvent(7, RoomValue(1));
        // Both directions must have arrived before anyone leaves, or the record could miss events.
        // A failed ASSERT ends only this helper, and the calling test goes on. A match leaves
        // `events` + 5 entries: the open, two joins, the events of `a`, the one of `b` and the
        // close.
        ASSERT_TRUE(PollUntil({&a, &b}, [&] { return b.log.events.size() == std::size_t(events) && !a.log.events.empty(); }));
        a.client.LeaveRoom();
        b.client.LeaveRoom();
        ASSERT_TRUE(PollUntil({&a, &b}, [&] { return !a.client.InRoom() && !b.client.InRoom(); }));
    }

    // Gives an empty path when no file name starts with the room's prefix, which is how the tests
    // ask whether a record was left. The iterator throws if the folder itself is missing.
    fs::path RecordOf(const std::string& room) {
        for (const auto& item : fs::directory_iterator(folder))
            if (item.path().filename().string().starts_with(Record::FilePrefixFor(room))) return item.path();
        return {};
    }

    fs::path folder;
};

TEST_F(MatchRecord, HoldsWhatWasRelayedChainedAndSignedWithTheServersKey) {
    ServerProcess server({"--record-dir", folder.string(), "--threads", "2"});
    PlayOneMatch(server, "record-duel", 30);
    // The server has to end before its files are read; 0 is a clean exit, by which time the record
    // is complete.
    ASSERT_EQ(server.Stop(), 0);

    const fs::path file = RecordOf("record-duel");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ModeOf(folder / "record-signing.key"), 0600u);
    const auto check = Record::CheckRecord(Slurp(file));
    EXPECT_TRUE(check.chainIntact) << check.problem;
    ASSERT_TRUE(check.closed);
    EXPECT_TRUE(check.signatureValid);
    std::string publicKey = Slurp(folder / "record-signing.key.pub");
    // The .pub file ends in a newline that the key in the record lacks.
    EXPECT_EQ(check.publicKey + "\n", publicKey);

    // open, two joins, 31 events, close; the events in the order relayed, with their senders.
    ASSERT_EQ(check.entries.size(), 35u);
    EXPECT_EQ(check.entries.front().text, "record-duel");
    EXPECT_EQ(check.entries[1].kind, Record::EntryKind::Join);
    EXPECT_EQ(check.entries[2].actor, 2);
    // The conditional below yields one of the two counters itself, so the `+= 1` lands on the
    // sender's.
    int fromFirst = 0, fromSecond = 0;
    for (const auto& e : check.entries)
        if (e.kind == Record::EntryKind::Event) (e.actor == 1 ? fromFirst : fromSecond) += 1;
    EXPECT_EQ(fromFirst, 30);
    EXPECT_EQ(fromSecond, 1);
    // Each event with its content as relayed, which its digest binds to the chain.
    std::string sent;
    // Entry 0 is the open, 1 and 2 the joins, so event i of the first player is entry 3 + i and
    // event 29 is entry 32. This counts on the second player's one event being relayed last, as
    // entry 33. The digest is taken over the encoded bytes, not over their hex.
    EncodeValue(RoomArray{RoomValue(29)}, sent);
    EXPECT_EQ(Record::Unhex(check.entries[32].content), sent);
    EXPECT_EQ(check.entries[32].digest, Record::Sha256Hex(sent));

    // A second life of the server keeps its key and signs with it again. A room in which
    // nothing was relayed (made, joined and left, or dropped) leaves no file.
    ServerProcess again({"--record-dir", folder.string()});
    PlayOneMatch(again, "record-rematch", 2);
    {
        Device a(again.Address()), b(again.Address());
        MeetIn(a, b, "record-silent");
        a.client.LeaveRoom();
        b.client.LeaveRoom();
        ASSERT_TRUE(PollUntil({&a, &b}, [&] { return !a.client.InRoom() && !b.client.InRoom(); }));
        Device c(again.Address());
        ASSERT_TRUE(PollUntil({&c}, [&] { return c.log.master; }));
        // `c` goes out of scope without leaving. Its 60000 ms to live outlast the test, so this
        // room is still there when the server stops, while "record-silent" has already closed.
        c.client.JoinOrCreateRoom("record-left-open", {true, true, 2, 60000});
        ASSERT_TRUE(PollUntil({&c}, [&] { return c.log.joined; }));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // past a batch of writes
    ASSERT_EQ(again.Stop(), 0);
    EXPECT_TRUE(RecordOf("record-silent").empty());
    EXPECT_TRUE(RecordOf("record-left-open").empty());
    const auto second = Record::CheckRecord(Slurp(RecordOf("record-rematch")));
    EXPECT_TRUE(second.signatureValid);
    // The same key as in the first run shows that the server loaded it from the folder and did not
    // make a new one.
    EXPECT_EQ(second.publicKey, check.publicKey);
}

TEST_F(MatchRecord, AnyChangeToTheFileShows) {
    ServerProcess server({"--record-dir", folder.string()});
    PlayOneMatch(server, "record-tamper", 5);
    ASSERT_EQ(server.Stop(), 0);
    const auto lines = Lines(Slurp(RecordOf("record-tamper")));
    ASSERT_EQ(lines.size(), 10u);  // open, two joins, six events, close

    // Changes the first match in one line. A pattern that is not found fails the test, so no case
    // can pass on a copy that was never changed.
    auto replaced = [&](std::size_t i, const std::string& from, const std::string& to) {
        auto copy = lines;
        auto at = copy[i].find(from);
        EXPECT_NE(at, std::string::npos) << copy[i];
        if (at != std::string::npos) copy[i].replace(at, from.size(), to);
        return Join(copy);
    };
    auto without = [&](std::size_t i) {
        auto copy = lines;
        copy.erase(copy.begin() + static_cast<long>(i));
        return Join(copy);
    };
    // Exchanges line i with the one after it, so i must not be the last.
    auto swapped = [&](std::size_t i) {
        auto copy = lines;
        std::swap(copy[i], copy[i + 1]);
        return Join(copy);
    };
    // The three verdicts are independent. A changed entry breaks the chain while the untouched
    // close still carries a valid signature, so a reader of records has to look at all three.
    // Without its close, a record has an intact chain but is neither closed nor signed, and a line
    // that is no entry fails everything.
    struct Case {
        const char* what;
        std::string text;
        bool chainIntact, closed, signatureValid;
    };
    const std::vector<Case> cases = {
        {"untouched", Join(lines), true, true, true},
        {"a sender changed", replaced(4, "\"actor\":1", "\"actor\":2"), false, true, true},
        {"an event code changed", replaced(5, "\"code\":2", "\"code\":3"), false, true, true},
        {"an event's content changed", replaced(5, "\"content\":\"91", "\"content\":\"92"), false, true, true},
        {"an event dropped", without(6), false, true, true},
        {"two events swapped", swapped(4), false, true, true},
        {"the close cut off", without(9), true, false, false},
        {"the close re-signed badly", replaced(9, "\"signature\":\"", "\"signature\":\"00"), true, true, false},
        {"a line that is not an entry", replaced(3, "{", "["), false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto check = Record::CheckRecord(c.text);
        EXPECT_EQ(check.chainIntact, c.chainIntact) << check.problem;
        EXPECT_EQ(check.closed, c.closed);
        EXPECT_EQ(check.signatureValid, c.signatureValid);
        // `problem` is empty exactly when all three verdicts are good, so it can stand for the
        // whole result.
        EXPECT_EQ(check.problem.empty(), c.chainIntact && c.closed && c.signatureValid);
    }
}

}  // namespace
}  // namespace Ludo::Room::Testing
