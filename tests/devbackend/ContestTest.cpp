// Hosted contests: creation, verification, the uploads' verdict, disputes and status.
#include "BackendFixture.h"
#include "roomprotocol/ticket/RoomTicket.h"

#include <gmock/gmock.h>

#include <ctime>

namespace BackendTest {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Upload and Status identify a player by the token alone; userId serves the checks and the command
// line.
struct Player {
  std::string userId;
  std::string token;  // "Bearer ..." as the host app hands it over
};

// Player a is the first entry of the record's "players" list and b the second, which is also the
// order of the ids given to --users.
struct HostedContest {
  std::string id;
  std::string room;
  Player a, b;
};

// Makes a contest through the command line with a fee of 500, a prize of 900 and a lock time of 45
// seconds, the values the verification test expects back. A failed command is recorded with
// EXPECT, since ASSERT cannot be used in a function that returns a value.
HostedContest Create(const Backend& backend, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"contest", "create", "--entry-fee", "500", "--winning-amount", "900",
                                   "--lock-seconds", "45", "--json"};
  args.insert(args.end(), extra.begin(), extra.end());
  CliResult created = backend.Cli(args);
  EXPECT_EQ(created.exitCode, 0) << created.out;
  auto record = nlohmann::json::parse(created.out);
  HostedContest contest{record["contestId"], record["roomName"], {}, {}};
  Player* players[] = {&contest.a, &contest.b};
  for (int i = 0; i < 2; ++i) {
    std::string message = record["players"][i]["hostMessage"];
    // A host message reads "Bearer <token>:<contest id>". The token's alphabet has no colon, so
    // the first colon is the border between the two.
    size_t colon = message.find(':');
    EXPECT_EQ(message.substr(colon + 1), contest.id);
    *players[i] = {record["players"][i]["userId"], message.substr(0, colon)};
  }
  return contest;
}

// Results are "1" for a win, "2" for a loss and "3" for a cancellation. The player's token goes
// into both the form and the header; an empty reason leaves that field out.
Reply Upload(const Backend& backend, const HostedContest& contest, const Player& player,
             const std::string& result, const std::string& reason = "3") {
  Fields form = {{"userToken", player.token}, {"contestId", contest.id}, {"result", result}};
  if (!reason.empty()) form.emplace_back("reason", reason);
  return backend.Post("/api/auth/uploadZVResult", form, player.token);
}

// Returns the state as this player sees it: 2 won, 1 lost, 3 undecided or disputed, 4 cancelled.
// Won and lost are numbered the other way round from the uploads, where 1 is a win.
int Status(const Backend& backend, const HostedContest& contest, const Player& player) {
  // The game puts the bearer text, space and all, into the query.
  std::string token = player.token;
  // Only the first space is replaced: "Bearer abc" becomes "Bearer%20abc". A token without a space
  // would make replace throw.
  token.replace(token.find(' '), 1, "%20");
  Reply reply = backend.Get("/api/auth/checkGameStatusOfZV?contestId=" + contest.id + "&userToken=" + token,
                            player.token);
  EXPECT_EQ(reply.body["response_code"], 200) << reply.body;
  return reply.body["data"];
}

TEST(Contests, CreatePrintsOneHostMessagePerPlayer) {
  Backend backend;
  CliResult text = backend.Cli({"contest", "create", "--entry-fee", "100", "--winning-amount", "180",
                                "--lock-seconds", "30"});
  ASSERT_EQ(text.exitCode, 0);
  // The pattern must match the whole output, so anything printed besides the two messages fails
  // the test.
  EXPECT_THAT(text.out, MatchesRegex("(Bearer [A-Za-z0-9_.-]+:[0-9a-f]+\n){2}"));

  std::string first = backend.SignIn(), second = backend.SignIn();
  HostedContest named =
      Create(backend, {"--users", backend.UserId(first) + "," + backend.UserId(second)});
  EXPECT_EQ(named.a.userId, backend.UserId(first));
  EXPECT_NE(named.room, Create(backend).room);
  // Ids that belong to no user must make the command fail.
  EXPECT_NE(backend.Cli({"contest", "create", "--entry-fee", "1", "--winning-amount", "1",
                         "--lock-seconds", "1", "--users", "nobody,nothing"})
                .exitCode,
            0);
}

TEST(Contests, VerifyAnswersContestPlayerOpponentAndLockTime) {
  Backend backend;
  HostedContest contest = Create(backend);
  Reply verify = backend.Post("/api/auth/verifyZVUser", {{"userToken", contest.a.token}, {"contestId", contest.id}},
                              contest.a.token);
  const auto& r = verify.body["response"];
  ASSERT_EQ(r["status"], true) << verify.body;
  EXPECT_EQ(r["contestInfo"]["entry_fees"], 500);
  EXPECT_EQ(r["contestInfo"]["winning_amount"], 900);
  EXPECT_EQ(r["contestInfo"]["room_id"], contest.room);
  EXPECT_EQ(r["timer"], 45);
  std::string me = backend.Get("/api/profile/fetch", contest.a.token).body["data"]["name"];
  std::string them = backend.Get("/api/profile/fetch", contest.b.token).body["data"]["name"];
  EXPECT_EQ(r["userDetails"]["name"], me);
  EXPECT_EQ(r["opponentUser"]["name"], them);
  EXPECT_EQ(r["userDetails"]["dp"], "");  // an avatar number is no picture address
  // The room ticket admits this player, under its backend user id, to the contest's room only.
  std::string key = Slurp(backend.folder / "data" / "ticket-signing.key.pub");
  // Drops the file's final character, so that Check gets the key text alone.
  key.pop_back();
  const std::string ticket = r["ticket"];
  const auto now = std::time(nullptr);
  auto admitted = Ludo::Ticket::Check(ticket, key, contest.room, now);
  // This has to be an ASSERT, because the next line dereferences userId, which is empty when the
  // ticket is refused.
  ASSERT_TRUE(admitted.userId) << admitted.refusal;
  EXPECT_EQ(*admitted.userId, contest.a.userId);
  // The ticket was issued no later than `now`, so with a life of 3600 seconds it has surely run
  // out at now + 3601.
  EXPECT_FALSE(Ludo::Ticket::Check(ticket, key, contest.room, now + 3601).userId);  // an hour by default
  EXPECT_FALSE(Ludo::Ticket::Check(ticket, key, "ZV-other", now).userId);

  std::string outsider = backend.SignIn();
  // Each row spoils one thing and leaves the rest valid. In the third row both tokens belong to
  // players of the contest, but the one in the form is not the one in the header.
  const struct {
    const char* what;
    std::string userToken, contestId, authorization;
  } refused[] = {
      {"unknown contest", contest.a.token, "0000", contest.a.token},
      {"not a player", outsider, contest.id, outsider},
      {"someone else's token", contest.b.token, contest.id, contest.a.token},
      {"bad user token", "Bearer junk", contest.id, contest.a.token},
  };
  // A refusal is read from the body's status, and it must come with a message.
  for (const auto& c : refused) {
    Reply reply = backend.Post("/api/auth/verifyZVUser", {{"userToken", c.userToken}, {"contestId", c.contestId}},
                               c.authorization);
    EXPECT_EQ(reply.body["response"]["status"], false) << c.what;
    EXPECT_FALSE(reply.body["response"]["message"].get<std::string>().empty()) << c.what;
  }
}

TEST(Contests, AgreeingUploadsInEitherOrderDecideTheSameVerdict) {
  Backend backend;
  // Both rounds share one backend, yet the totals of 1 below hold each time, because Create
  // without --users brings in players who have no earlier results.
  for (bool winnerFirst : {true, false}) {
    HostedContest contest = Create(backend);
    Reply win, loss;
    if (winnerFirst) {
      win = Upload(backend, contest, contest.a, "1");
      loss = Upload(backend, contest, contest.b, "2");
    } else {
      loss = Upload(backend, contest, contest.b, "2");
      win = Upload(backend, contest, contest.a, "1");
    }
    // Whichever upload came first was answered before the other existed, so these checks also show
    // that a single upload already gets a full verdict.
    EXPECT_EQ(win.body["response"]["status"], true) << win.body;
    EXPECT_EQ(win.body["response"]["contest_status"], 1);
    EXPECT_EQ(loss.body["response"]["status"], true) << loss.body;
    EXPECT_EQ(loss.body["response"]["contest_status"], 2);
    // Player a uploaded "1" and won, which reads as 2 here; the loser reads 1.
    EXPECT_EQ(Status(backend, contest, contest.a), 2);
    EXPECT_EQ(Status(backend, contest, contest.b), 1);
    auto winner = backend.Get("/api/profile/fetch", contest.a.token).body["data"];
    EXPECT_EQ(winner["totalWins"], 1);
    EXPECT_EQ(winner["userXp"], 50);
    EXPECT_EQ(backend.Get("/api/profile/fetch", contest.b.token).body["data"]["totalLosses"], 1);
  }
}

TEST(Contests, OneUploadDecidesAndARepeatIsAnsweredAsTheFirst) {
  Backend backend;
  HostedContest contest = Create(backend);
  // Before any upload the contest is undecided.
  EXPECT_EQ(Status(backend, contest, contest.a), 3);
  Reply first = Upload(backend, contest, contest.b, "2", "5");
  ASSERT_EQ(first.body["response"]["contest_status"], 2) << first.body;
  // Player a has sent nothing; b's admitted loss alone makes a the winner.
  EXPECT_EQ(Status(backend, contest, contest.a), 2);
  // The repeats change the result, and also the reason, from "5" to the default "3". Each must get
  // the first answer back word for word, and the equal dumps show that nothing was stored.
  std::string before = backend.Snapshot();
  for (const char* result : {"2", "1", "3"})
    EXPECT_EQ(Upload(backend, contest, contest.b, result).body, first.body) << result;
  EXPECT_EQ(backend.Snapshot(), before);

  auto shown = nlohmann::json::parse(backend.Cli({"contest", "show", contest.id, "--json"}).out);
  EXPECT_EQ(shown["state"], "decided");
  EXPECT_EQ(shown["winner"], contest.a.userId);
  // Player a never uploaded, so its entry is null, while b's keeps the first result and reason
  // rather than those of the repeats.
  EXPECT_TRUE(shown["players"][0]["upload"].is_null());
  EXPECT_EQ(shown["players"][1]["upload"]["result"], 2);
  EXPECT_EQ(shown["players"][1]["upload"]["reason"], "5");
}

// A cancellation decides nothing alone: the other side's agreement does, or the room's record.
TEST(Contests, ACancellationWaitsForTheOtherSideOrTheRoomsRecord) {
  Backend backend;
  HostedContest agreed = Create(backend);
  // The answer has status false and code 309, yet the upload is kept: b's later cancellation
  // completes the agreement. The two reasons, "4" and "6", need not match.
  Reply cancel = Upload(backend, agreed, agreed.a, "3", "4");
  EXPECT_EQ(cancel.body["response"]["status"], false) << cancel.body;
  EXPECT_EQ(cancel.body["response"]["status_code"], 309);
  EXPECT_EQ(cancel.body["response"]["message"], "The contest is under review.");
  EXPECT_EQ(Status(backend, agreed, agreed.b), 3);
  EXPECT_EQ(Upload(backend, agreed, agreed.b, "3", "6").body["response"]["contest_status"], 3);
  EXPECT_EQ(Status(backend, agreed, agreed.a), 4);
  EXPECT_EQ(Status(backend, agreed, agreed.b), 4);

  // A cancellation after the other side's win contradicts it: the win stands no longer.
  HostedContest decided = Create(backend);
  // A lone win decides the contest at first; b's cancellation then reopens it, so a's state
  // returns to 3 and the win leaves the profile.
  Upload(backend, decided, decided.a, "1");
  Reply late = Upload(backend, decided, decided.b, "3", "4");
  EXPECT_EQ(late.body["response"]["status_code"], 309) << late.body;
  EXPECT_EQ(Status(backend, decided, decided.a), 3);
  EXPECT_EQ(backend.Get("/api/profile/fetch", decided.a.token).body["data"]["totalWins"], 0);
}

TEST(Contests, ContradictingUploadsAreDisputedUntilSettled) {
  Backend backend;
  // Both players send the same claim, so either both say they won or both say they lost, and the
  // two cannot be true together.
  for (const char* claim : {"1", "2"}) {  // two wins, then two losses
    HostedContest contest = Create(backend);
    Reply first = Upload(backend, contest, contest.a, claim);
    EXPECT_EQ(first.body["response"]["status"], true);
    // The first upload was accepted when it arrived; the contradiction shows up in the answer to
    // the second.
    Reply second = Upload(backend, contest, contest.b, claim);
    EXPECT_EQ(second.body["response"]["status"], false) << second.body;
    EXPECT_EQ(second.body["response"]["status_code"], 309);
    EXPECT_THAT(second.body["response"]["message"].get<std::string>(), HasSubstr("review"));
    EXPECT_EQ(Status(backend, contest, contest.a), 3);
    EXPECT_EQ(Status(backend, contest, contest.b), 3);
    // The provisional verdict is taken back.
    EXPECT_EQ(backend.Get("/api/profile/fetch", contest.a.token).body["data"]["userXp"], 0);

    CliResult show = backend.Cli({"contest", "show", contest.id});
    EXPECT_THAT(show.out, HasSubstr("state disputed"));
    EXPECT_THAT(show.out, HasSubstr(contest.a.userId));
    EXPECT_THAT(show.out, HasSubstr(contest.b.userId));

    // Settling for b gives the usual final states, 2 for the winner and 1 for the loser, and
    // counts the win in the profile.
    ASSERT_EQ(backend.Cli({"contest", "settle", contest.id, "--winner", contest.b.userId}).exitCode, 0);
    EXPECT_EQ(Status(backend, contest, contest.b), 2);
    EXPECT_EQ(Status(backend, contest, contest.a), 1);
    EXPECT_EQ(backend.Get("/api/profile/fetch", contest.b.token).body["data"]["totalWins"], 1);
    // A repeated upload still returns the original answer, even though the settlement went against
    // player a. A settled contest cannot then be cancelled.
    EXPECT_EQ(Upload(backend, contest, contest.a, claim).body, first.body);  // still idempotent
    EXPECT_NE(backend.Cli({"contest", "settle", contest.id, "--cancel"}).exitCode, 0);
  }
}

TEST(Contests, UploadsOfStrangersOrNonsenseAreRefused) {
  Backend backend;
  HostedContest contest = Create(backend);
  std::string outsider = backend.SignIn();
  // Taken after the outsider has signed in, because the new guest is itself a change to the stored
  // data.
  std::string before = backend.Snapshot();
  // Three refusals: a user who is not in the contest, a result outside 1 to 3, and the reason "9".
  EXPECT_EQ(Upload(backend, contest, {"", outsider}, "1").body["response"]["status"], false);
  EXPECT_EQ(Upload(backend, contest, contest.a, "4").body["response"]["status"], false);
  EXPECT_EQ(Upload(backend, contest, contest.a, "1", "9").body["response"]["status"], false);
  // Built with Post directly, since Upload puts the same token in both places. Here a, signed in
  // through the header, tries to report a loss in b's name.
  Reply forged = backend.Post("/api/auth/uploadZVResult",
                              {{"userToken", contest.b.token}, {"contestId", contest.id}, {"result", "2"}},
                              contest.a.token);
  EXPECT_EQ(forged.body["response"]["status"], false);
  EXPECT_EQ(backend.Snapshot(), before);
}

TEST(Contests, ClientTimeOutReportIsRecorded) {
  Backend backend;
  HostedContest contest = Create(backend);
  Reply reply = backend.Get("/upload-contest-status?contestId=" + contest.id, contest.a.token);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, nlohmann::json::object());
  // An unknown contest is refused through the HTTP status, unlike the contest calls above, which
  // report refusals in the body.
  EXPECT_EQ(backend.Get("/upload-contest-status?contestId=nothing", contest.a.token).status, 404);
}

}  // namespace
}  // namespace BackendTest
