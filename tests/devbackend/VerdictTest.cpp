// Verdicts from evidence: a contest that the uploads do not settle by agreeing is settled from
// the room server's record of its room, delivered to the backend's room server root.
#include "BackendFixture.h"
#include "RecordWriter.h"
#include "roomprotocol/RoomValue.h"

#include <gmock/gmock.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <functional>
#include <thread>
#include <unistd.h>

namespace BackendTest {
namespace {

using ::testing::HasSubstr;

// Written into the backend's configuration and sent by default with each delivery; the two must be
// equal or the delivery is answered 401.
constexpr const char* RoomServerKey = "a-room-servers-key-of-32-characters-or-more";

struct Player {
  std::string userId, token;
};
// `a` and `b` follow the order in which the CLI lists the players. The records below have `a` join
// as actor 1 and `b` as actor 2.
struct Contest {
  std::string id, room;
  Player a, b;
};

// Each test gets a backend of its own. The usual path is Create() for a contest, Upload() for what
// a player claims, a RecordWriter for what the room saw, Deliver() to hand that over, and Show()
// to read the outcome. Uploads and the record may come in either order, and the tests cover both.
class Verdicts : public ::testing::Test {
 protected:
  // Only the public half of `key` is listed as a record key, so whatever `stranger` signs has to
  // be refused. The three seconds of evidence_seconds are short enough for a test to wait out, yet
  // leave room for uploading and delivering before they end.
  Verdicts()
      : keyFolder(fs::temp_directory_path() / ("verdict-keys-" + std::to_string(::getpid()))),
        key(MakeKey(keyFolder, "record.key")),
        stranger(MakeKey(keyFolder, "stranger.key")),
        backend(Backend::Options{.fairplay = std::string("room_server_key = \"") + RoomServerKey + "\"\n" +
                                             "room_server_record_keys = [\"" + key->PublicKeyHex() + "\"]\n" +
                                             "evidence_seconds = 3\n"}) {}
  ~Verdicts() override { fs::remove_all(keyFolder); }

  // The folder is made first because the key file is created inside it. Both keys share the
  // folder, each under its own name.
  static std::unique_ptr<Ludo::Record::Ed25519Key> MakeKey(const fs::path& folder, const char* name) {
    fs::create_directories(folder);
    return Ludo::Record::Ed25519Key::LoadOrCreate((folder / name).string());
  }

  // Creates the contest through the CLI. Its entry fee of 10 and winning amount of 18 are expected
  // again in the replay's verdict.json.
  Contest Create() {
    auto record = nlohmann::json::parse(backend.Cli({"contest", "create", "--entry-fee", "10", "--winning-amount", "18",
                                                     "--lock-seconds", "20", "--json"})
                                            .out);
    Contest c{record["contestId"], record["roomName"], {}, {}};
    Player* players[] = {&c.a, &c.b};
    for (int i = 0; i < 2; ++i) {
      // The player's token is the part of the host message before its first colon; "abc:rest"
      // would give "abc".
      std::string message = record["players"][i]["hostMessage"];
      *players[i] = {record["players"][i]["userId"], message.substr(0, message.find(':'))};
    }
    return c;
  }
  // The player's token goes in twice, as the userToken field and as the token of the request
  // itself.
  Reply Upload(const Contest& c, const Player& p, const std::string& result, const std::string& reason) {
    return backend.Post("/api/auth/uploadZVResult",
                        {{"userToken", p.token}, {"contestId", c.id}, {"result", result}, {"reason", reason}}, p.token);
  }
  // Sends the record as raw newline-delimited JSON. The secret travels in a header, so a test can
  // pair a good record with a wrong secret.
  Reply Deliver(const std::string& record, const std::string& secret = RoomServerKey) {
    return backend.Raw("POST", "/roomserver/record", {{"roomServerKey", secret}}, record, "application/x-ndjson");
  }
  nlohmann::json Show(const Contest& c) {
    return nlohmann::json::parse(backend.Cli({"contest", "show", c.id, "--json"}).out);
  }

  // The order of these members matters, since they are initialised as declared: the keys are
  // created in `keyFolder`, and the backend's configuration needs the public key of `key`. Moving
  // `backend` up would read a key that does not exist yet.
  fs::path keyFolder;
  std::unique_ptr<Ludo::Record::Ed25519Key> key, stranger;
  Backend backend;
};

// Event contents as the devices send them (msgpack).
std::string Packed(const Ludo::Room::RoomValue& value) {
  std::string bytes;
  Ludo::Room::EncodeValue(value, bytes);
  return bytes;
}
using Ludo::Room::PlayerRef;
using Ludo::Room::RoomArray;
std::string Dice(int value) { return Packed(RoomArray{value}); }
std::string HandOver(int toActor) { return Packed(RoomArray{PlayerRef{toActor}}); }
// The same content as a hand-over; only the event number tells them apart, 16 for a beacon and 3
// for a hand-over.
std::string Beacon(int toActor) { return HandOver(toActor); }
std::string Life(int number) { return Packed(RoomArray{number}); }
std::string Declared(int remainingChances) { return Packed(RoomArray{remainingChances, 2}); }
const std::string Inactive = Packed(RoomArray{2});
// The lobby's: a player entered (coins, name, id), and the one inside answered (name, id).
std::string Entered(const Player& p) { return Packed(RoomArray{1000, "P", p.userId}); }
std::string Answered(const Player& p) { return Packed(RoomArray{"P", p.userId}); }

// Both players in the room and in the match, ten turns each (rolls that move nothing, the
// turn handed over), each device's beacons between.
RecordWriter& Started(RecordWriter& r, const Contest& c) {
  // Joins come first because the events after them are sent as actors 1 and 2, the numbers given
  // here to A and B.
  r.Join(1, c.a.userId).Join(2, c.b.userId).Event(1, 13, Entered(c.a)).Event(2, 13, Entered(c.b)).Event(1, 12, Answered(c.a));
  for (int turn = 0; turn < 20; ++turn) {
    // Turn 0 gives actor 1 and other 2, turn 1 gives actor 2 and other 1, so the 20 turns
    // alternate and A rolls first.
    const int actor = turn % 2 + 1, other = 3 - actor;
    // Both devices send a beacon in each turn, so neither looks absent before the part that a
    // caller adds.
    r.Event(1, 16, Beacon(2)).Event(2, 16, Beacon(1)).Event(actor, 1, Dice(actor == 1 ? 3 : 2)).Event(actor, 3, HandOver(other));
  }
  return r;
}

// Then, for `goneFor` of A's beacons, B silent; and A, having waited it out, ends the match.
std::string Played(const Ludo::Record::Ed25519Key& key, const Contest& c, int goneFor, bool byTicket = true) {
  // With `byTicket` false the record is otherwise the same, which leaves the way players were
  // admitted as the only reason for a different verdict.
  RecordWriter r(key, c.room, byTicket);
  Started(r, c);
  // Only A is heard from here. With 130 beacons B counts as gone past the allowance; with 0 the
  // loop adds nothing, the closing event 17 is left out, and B was there to the end.
  for (int i = 0; i < goneFor; ++i) r.Event(1, 16, Beacon(2));
  if (goneFor > 0) r.Event(1, 17, Inactive);
  return r.Close();
}

// Then A's turns run out: five lives lost, the sixth time-out declared. B won on the board.
std::string LivesGone(const Ludo::Record::Ed25519Key& key, const Contest& c) {
  RecordWriter r(key, c.room);
  Started(r, c);
  // A's lives are written as 5, 4, 3, 2, 1, with a beacon from B after each, so B is still present
  // while A runs out.
  for (int life = 5; life >= 1; --life) r.Event(1, 7, Life(life)).Event(2, 16, Beacon(1));
  return r.Event(1, 8, Declared(-1)).Beacons(2, 200).Close();
}

TEST_F(Verdicts, TheRoomsRecordSettlesWhatTheUploadsDoNot) {
  // One row of the table. `record` and `uploads` are functions because the room name and the user
  // ids are known only once the contest has been created.
  struct Case {
    const char* what;
    std::function<std::string(const Contest&)> record;  // "" for none
    std::function<void(const Contest&)> uploads;
    const char* state;
    const char* winner;  // "a", "b" or ""
    const char* note;    // a step of how it was reached
  };
  // A's cancellation, sent alone. The table uses it where B never joined, so no answer from B can
  // settle the contest.
  auto cancelByA = [&](const Contest& c) { Upload(c, c.a, "3", "6"); };
  auto absenceWinByA = [&](const Contest& c) { Upload(c, c.a, "1", "1"); };
  const Case cases[] = {
      {"the opponent never joined",
       [&](const Contest& c) { return RecordWriter(*key, c.room).Join(1, c.a.userId).Event(1, 13, Entered(c.a)).Close(); },
       cancelByA, "cancelled", "", "never joined the room"},
      {"both joined, no match began",
       [&](const Contest& c) {
         // Both players entered, but no dice event follows. The contest is therefore cancelled
         // although A claims a win.
         return RecordWriter(*key, c.room)
             .Join(1, c.a.userId)
             .Join(2, c.b.userId)
             .Event(1, 13, Entered(c.a))
             .Event(2, 13, Entered(c.b))
             .Close();
       },
       [&](const Contest& c) {
         // A claims a win and B cancels, so the uploads contradict each other and the record has
         // to settle it.
         Upload(c, c.a, "1", "3");
         Upload(c, c.b, "3", "6");
       },
       "cancelled", "", "neither took part in a match"},
      {"the opponent joined and was gone past the allowance", [&](const Contest& c) { return Played(*key, c, 130); },
       absenceWinByA, "decided", "a", "the absence win of user"},
      {"an absence win claimed against a player who stayed", [&](const Contest& c) { return Played(*key, c, 0); },
       absenceWinByA, "disputed", "", "was gone for only"},
      {"a room that admitted players without tickets", [&](const Contest& c) { return Played(*key, c, 130, false); },
       absenceWinByA, "disputed", "", "without the backend's tickets"},
      {"played out: the loser cancelled first, its lives ran out", [&](const Contest& c) { return LivesGone(*key, c); },
       [&](const Contest& c) {
         Upload(c, c.a, "3", "4");
         Upload(c, c.b, "1", "5");
       },
       "decided", "b", "the loser's lives are gone"},
      {"played out: an absence claimed after the other won on the board",
       [&](const Contest& c) { return LivesGone(*key, c); },
       [&](const Contest& c) {
         // Both players claim the win. The record shows A's lives gone and B still sending
         // beacons, so A's claim of an absence fails.
         Upload(c, c.a, "1", "1");
         Upload(c, c.b, "1", "5");
       },
       "decided", "b", "the loser's lives are gone"},
      {"a win claimed alone, the other side silent, no match played",
       [&](const Contest& c) {
         // A's claim stands alone and B says nothing, yet without a single roll there is no match
         // to win.
         return RecordWriter(*key, c.room).Join(1, c.a.userId).Join(2, c.b.userId).Event(2, 13, Entered(c.b)).Close();
       },
       [&](const Contest& c) { Upload(c, c.a, "1", "3"); }, "cancelled", "", "neither took part in a match"},
      {"a win claimed alone that the replay confirms", [&](const Contest& c) { return LivesGone(*key, c); },
       [&](const Contest& c) { Upload(c, c.b, "1", "5"); }, "decided", "b", "the room's record agrees with the upload"},
      {"moves the rules refuse",
       [&](const Contest& c) {
         RecordWriter r(*key, c.room);
         // After the two joins this roll is what the expected note calls entry 3, event 1 from
         // actor 2.
         r.Join(1, c.a.userId).Join(2, c.b.userId).Event(2, 1, Dice(3));  // the second player rolls first
         // The record ends the way an absence win would, so it is the refused roll that leaves the
         // contest disputed.
         return r.Beacons(1, 200).Event(1, 17, Inactive).Close();
       },
       absenceWinByA, "disputed", "", "cannot be replayed: entry 3 (event 1 from actor 2)"},
  };
  // Each case creates its own contest on the shared backend, so no upload or record carries over
  // from the case before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Contest contest = Create();
    c.uploads(contest);
    // Has to be read before the delivery, because the record may change the state. It is used
    // below to tell which source should be named as deciding.
    const bool alone = Show(contest)["state"] == "decided";  // one upload that decides until the record comes
    Reply kept = Deliver(c.record(contest));
    ASSERT_EQ(kept.status, 200) << kept.body;
    auto shown = Show(contest);
    EXPECT_EQ(shown["state"], c.state) << shown.dump(2);
    // Turns the table's "a" or "b" into that player's user id; an empty string stays empty, as for
    // a cancelled or disputed contest.
    const std::string winner = std::string(c.winner) == "a" ? contest.a.userId : std::string(c.winner) == "b" ? contest.b.userId : "";
    EXPECT_EQ(shown["winner"], winner);
    EXPECT_THAT(shown["verdictNote"].get<std::string>(), HasSubstr(c.note));
    if (std::string(c.state) != "disputed") {
      // An upload that had already decided keeps the credit if the contest ends as decided. If the
      // record turns it into a cancellation, or nothing was decided before, the record is named.
      EXPECT_EQ(shown["decidedBy"], alone && std::string(c.state) == "decided" ? "upload" : "record");
    }
    // Once a record has been taken the wait is over, even where the contest ends disputed.
    EXPECT_EQ(shown["awaitingRecordUntil"], "");
    // The dispute report must give the same reason and the same winner as the contest itself.
    auto dispute = backend.Cli({"contest", "dispute", contest.id, "--json"});
    auto verdict = nlohmann::json::parse(dispute.out)["verdict"];
    EXPECT_THAT(verdict["note"].get<std::string>(), HasSubstr(c.note));
    EXPECT_EQ(verdict["fromRecords"]["winner"], winner);
  }
}

// A record that came before the upload decides it at once; the answer is the verdict.
TEST_F(Verdicts, ARecordAlreadyKeptDecidesTheUploadAtOnce) {
  Contest contest = Create();
  // Only A joined, and no upload exists yet: the record is still accepted and kept for later.
  ASSERT_EQ(Deliver(RecordWriter(*key, contest.room).Join(1, contest.a.userId).Close()).status, 200);
  Reply cancel = Upload(contest, contest.a, "3", "6");
  // The status is in the reply to the upload itself, so the player need not ask again.
  EXPECT_EQ(cancel.body["response"]["contest_status"], 3) << cancel.body;
  EXPECT_EQ(Show(contest)["decidedBy"], "record");
}

// A record that does not hold is refused (and logged); without a record in time the contest
// waits for an admin, and a record that comes later changes nothing.
TEST_F(Verdicts, ATamperedOrMissingRecordLeavesTheContestForReview) {
  Contest contest = Create();
  // This upload starts the wait for a record, which the refused deliveries below must not end.
  Upload(contest, contest.a, "1", "1");
  const std::string record = Played(*key, contest, 130);
  std::string tampered = record;
  // Nine characters replace nine, so the line keeps its length and only the sender of the first
  // entry from actor 2 changes.
  tampered.replace(tampered.find("\"actor\":2"), 9, "\"actor\":1");
  std::string content = record;
  // The 11 steps over the text "content":" with its quotes, to the first two digits of the value;
  // 91 becomes 92 and the rest stays as signed.
  content.replace(content.find("\"content\":\"91") + 11, 2, "92");
  // Each row spoils one thing: an entry, the signer, the closing entry (the text is cut before its
  // last "seq"), the room, or the secret. The expected status separates a bad record (400) from an
  // unknown room (404) and a wrong caller (401).
  const struct {
    const char* what;
    std::string text, secret;
    int status;
  } refused[] = {
      {"a changed sender", tampered, RoomServerKey, 400},
      {"a changed content", content, RoomServerKey, 400},
      {"signed by a stranger", Played(*stranger, contest, 130), RoomServerKey, 400},
      {"never closed", record.substr(0, record.rfind("{\"seq\"")), RoomServerKey, 400},
      {"no contest in that room", RecordWriter(*key, "ZV-nowhere").Join(1, contest.a.userId).Close(), RoomServerKey, 404},
      {"not the room server", record, "guess", 401},
  };
  for (const auto& r : refused) {
    Reply reply = Deliver(r.text, r.secret);
    EXPECT_EQ(reply.status, r.status) << r.what << ": " << reply.body;
  }
  EXPECT_THAT(backend.Log(), HasSubstr("room record refused"));
  // No refused delivery is counted, and the contest goes on waiting. These checks need to run
  // within three seconds of the upload.
  EXPECT_EQ(Show(contest)["records"], 0);
  EXPECT_NE(Show(contest)["awaitingRecordUntil"], "");

  std::this_thread::sleep_for(std::chrono::milliseconds(3500));  // past evidence_seconds
  EXPECT_EQ(Show(contest)["awaitingRecordUntil"], "");
  // The untouched record is accepted even now and counted as kept, but the dispute stands. In
  // time, the same 130 silent beacons and the same claim would have made A the winner, as the
  // table above shows.
  ASSERT_EQ(Deliver(record).status, 200);
  auto shown = Show(contest);
  EXPECT_EQ(shown["state"], "disputed") << shown.dump(2);
  EXPECT_THAT(shown["verdictNote"].get<std::string>(), HasSubstr("no record of the room came in time"));
  EXPECT_EQ(shown["records"], 1);
  // An admin decides, as for any contest under review.
  ASSERT_EQ(backend.Cli({"contest", "settle", contest.id, "--winner", contest.a.userId}).exitCode, 0);
  // The admin's choice moves the contest out of dispute, which the late record could not do.
  EXPECT_EQ(Show(contest)["state"], "decided");
}

// `contest replay` writes the room's record of the match as it was delivered, beside the verdict
// the backend reached, where `ludo --replay DIR` reads them.
TEST_F(Verdicts, ReplayWritesTheMatchRecordAndTheVerdictBesideIt) {
  Contest contest = Create();
  const fs::path out = fs::temp_directory_path() / ("replay-out-" + std::to_string(::getpid()));
  // Read in binary, so that the comparison with the delivered record is byte for byte.
  auto read = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Without a record the command has to fail and leave no record.jsonl behind that could be taken
  // for one.
  EXPECT_NE(backend.Cli({"contest", "replay", contest.id, "--out", out.string()}).exitCode, 0) << "no record yet";
  EXPECT_FALSE(fs::exists(out / "record.jsonl"));

  const std::string match = LivesGone(*key, contest);
  ASSERT_EQ(Deliver(match).status, 200);
  // Keeps the two deliveries apart in time, so that the one without a roll is clearly the later.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The room made again afterwards, where nobody rolled: not the match's record.
  ASSERT_EQ(Deliver(RecordWriter(*key, contest.room).Join(1, contest.a.userId).Join(2, contest.b.userId).Event(1, 13).Close())
                .status,
            200);
  Upload(contest, contest.b, "1", "5");
  auto written = backend.Cli({"contest", "replay", contest.id, "--out", out.string()});
  ASSERT_EQ(written.exitCode, 0) << written.out;
  // Choosing the latest record would fail here: the match was delivered first, and the later
  // record holds no roll.
  EXPECT_EQ(read(out / "record.jsonl"), match);
  const auto verdict = nlohmann::json::parse(read(out / "verdict.json"));
  EXPECT_EQ(verdict["contestId"], contest.id);
  EXPECT_EQ(verdict["state"], "decided");
  EXPECT_EQ(verdict["winner"], contest.b.userId);
  EXPECT_EQ(verdict["entryFee"], 10);
  EXPECT_EQ(verdict["winningAmount"], 18);
  EXPECT_EQ(verdict["players"][0]["userId"], contest.a.userId);
  EXPECT_EQ(verdict["players"][1]["userId"], contest.b.userId);
  EXPECT_EQ(verdict["record"]["signer"], key->PublicKeyHex());
  // Both deliveries are counted, though only the match is written out.
  EXPECT_EQ(verdict["record"]["recordsKept"], 2);
  for (const char* file : {"record.jsonl", "verdict.json"})  // the players' ids: the user's only
    EXPECT_EQ(fs::status(out / file).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
        << file;
  // An unknown contest is a failure too, even with an output folder that already holds files.
  EXPECT_NE(backend.Cli({"contest", "replay", "no-such-contest", "--out", out.string()}).exitCode, 0);
  fs::remove_all(out);
}

}  // namespace
}  // namespace BackendTest
