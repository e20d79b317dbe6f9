/*
 * Keeps contests between two accounts and turns the players' uploads, or an admin's decision, into
 * one verdict. Upload looks for a stored reply first, then moves the state, applies or takes back
 * the counters, and stores the reply it gives. Settle ends an open or disputed contest through the
 * same helpers. Wins, losses and experience count just while the state is "decided", so state and
 * counters must change in the same write. Fees and winning amounts are stored here, but no balance
 * moves.
 */
#include "domain/Contests.h"

#include "core/Random.h"
#include "domain/Accounts.h"
#include "domain/Rules.h"

#include <stdexcept>

namespace DevBackend::Contests {

namespace {

// Columns are read by fixed position, in the order of the SELECT in Find.
Contest Read(const Query& q) {
  Contest c;
  c.id = q.Text(0);
  c.roomName = q.Text(1);
  c.entryFee = q.Int(2);
  c.winningAmount = q.Int(3);
  c.lockSeconds = q.Int(4);
  c.playerA = q.Int(5);
  c.playerB = q.Int(6);
  c.state = q.Text(7);
  c.winner = q.OptionalInt(8);
  // The column is null while the contest is open and again while it is disputed.
  if (!q.IsNull(9)) c.decidedBy = q.Text(9);
  c.createdAt = q.Int(10);
  c.decidedAt = q.OptionalInt(11);
  return c;
}

// Wins, losses and experience follow the verdict; sign -1 takes a verdict back
// when the contest becomes disputed.
void ApplyVerdict(Db& db, const Contest& contest, int64_t winner, int sign, int64_t now) {
  // OpponentOf answers playerA for every key other than playerA, so the winner must already be
  // known to be one of the two players.
  int64_t loser = contest.OpponentOf(winner);
  db.Sql("UPDATE users SET wins = wins + ?, updated_at = ? WHERE key = ?")
      .Bind(sign)
      .Bind(now)
      .Bind(winner)
      .Run();
  db.Sql("UPDATE users SET losses = losses + ?, updated_at = ? WHERE key = ?")
      .Bind(sign)
      .Bind(now)
      .Bind(loser)
      .Run();
  // Taking a verdict back adds a negative event with its own time; the event of the first verdict
  // stays in the history.
  Accounts::AddXp(db, winner, sign * Rules::WinXp, now);
  Accounts::AddXp(db, loser, sign * Rules::LossXp, now);
}

// Writes all the decision columns together, so passing nullopt clears the winner or decider left
// by an earlier decision. decided_at takes the time of the change, for a dispute as well.
void SetState(Db& db, const std::string& id, const std::string& state,
              std::optional<int64_t> winner, std::optional<std::string> decidedBy, int64_t now) {
  db.Sql("UPDATE contests SET state = ?, winner = ?, decided_by = ?, decided_at = ? WHERE id = ?")
      .Bind(state)
      .Bind(winner)
      .Bind(decidedBy)
      .Bind(now)
      .Bind(id)
      .Run();
}

nlohmann::json Accepted(int contestStatus, const std::string& message) {
  return {{"status", true}, {"message", message}, {"contest_status", contestStatus},
          {"systemInfo", 0}};
}

// The answer for a player of a contest that is decided or cancelled.
nlohmann::json Verdict(const Contest& contest, int64_t userKey) {
  // Expects a decided or cancelled contest: in other states a player would be told of a loss,
  // since an empty winner equals no key.
  if (contest.state == "cancelled")
    return Accepted(ContestStatusCancelled, "The contest was cancelled.");
  if (contest.winner == userKey) return Accepted(ContestStatusWon, "You won the contest.");
  return Accepted(ContestStatusLost, "You lost the contest.");
}

}  // namespace

Contest Create(Db& db, int64_t entryFee, int64_t winningAmount, int64_t lockSeconds,
               int64_t playerA, int64_t playerB, int64_t now) {
  Contest c;
  c.id = RandomHex(8);
  c.roomName = "ZV-" + RandomHex(6);
  c.entryFee = entryFee;
  c.winningAmount = winningAmount;
  c.lockSeconds = lockSeconds;
  c.playerA = playerA;
  c.playerB = playerB;
  c.state = "open";
  c.createdAt = now;
  // The state is a literal here and in the returned value; both must stay the same, because the
  // row is not read back.
  db.Sql("INSERT INTO contests (id, room_name, entry_fee, winning_amount, lock_seconds, player_a, "
         "player_b, state, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'open', ?)")
      .Bind(c.id)
      .Bind(c.roomName)
      .Bind(entryFee)
      .Bind(winningAmount)
      .Bind(lockSeconds)
      .Bind(playerA)
      .Bind(playerB)
      .Bind(now)
      .Run();
  return c;
}

std::optional<Contest> Find(Db& db, const std::string& id) {
  auto q = db.Sql("SELECT id, room_name, entry_fee, winning_amount, lock_seconds, player_a, "
                  "player_b, state, winner, decided_by, created_at, decided_at "
                  "FROM contests WHERE id = ?");
  q.Bind(id);
  if (!q.Next()) return std::nullopt;
  return Read(q);
}

// The user key breaks ties between uploads of the same millisecond or second, so the order is
// stable.
std::vector<ContestUpload> Uploads(Db& db, const std::string& id) {
  auto q = db.Sql("SELECT user_key, result, reason, reply, created_at FROM contest_uploads "
                  "WHERE contest_id = ? ORDER BY created_at, user_key");
  q.Bind(id);
  std::vector<ContestUpload> uploads;
  while (q.Next())
    uploads.push_back({q.Int(0), static_cast<int>(q.Int(1)), q.Text(2), q.Text(3), q.Int(4)});
  return uploads;
}

nlohmann::json Upload(Db& db, const std::string& contestId, int64_t userKey, int result,
                      const std::string& reason, int64_t now) {
  {
    // A repeat returns before anything is changed, so a device that sends its result again cannot
    // count a win twice. It gets the stored reply even if the contest has been settled differently
    // since.
    auto earlier = db.Sql("SELECT reply FROM contest_uploads WHERE contest_id = ? AND user_key = ?");
    earlier.Bind(contestId).Bind(userKey);
    if (earlier.Next()) return nlohmann::json::parse(earlier.Text(0));
  }
  auto found = Find(db, contestId);
  // An unknown contest and a user who does not play in it raise the same error.
  if (!found || !found->HasPlayer(userKey)) throw std::invalid_argument("not a player");
  Contest contest = *found;

  nlohmann::json reply;
  // The first upload decides alone, without waiting for the opponent. If player 7 uploads 2 (lost)
  // against player 9, the winner is 9, and 7 is answered with the loss.
  if (contest.state == "open") {
    if (result == ResultCancelled) {
      SetState(db, contest.id, "cancelled", std::nullopt, "upload", now);
      contest.state = "cancelled";
    } else {
      // Any value other than won or cancelled is taken as a loss at this point.
      int64_t winner = result == ResultWon ? userKey : contest.OpponentOf(userKey);
      SetState(db, contest.id, "decided", winner, "upload", now);
      ApplyVerdict(db, contest, winner, +1, now);
      // The local copy has to follow the database, because Verdict below reads the state and
      // winner from it.
      contest.state = "decided";
      contest.winner = winner;
    }
    reply = Verdict(contest, userKey);
  } else if (contest.state == "decided" && result != ResultCancelled &&
             (result == ResultWon) != (contest.winner == userKey) &&
             contest.decidedBy == "upload") {
    // Two wins or two losses: neither verdict stands until an admin decides.
    ApplyVerdict(db, contest, *contest.winner, -1, now);
    // Suppose 7 is the stored winner and player 9 uploads 1 (won): true on one side, false on the
    // other, so the contest becomes disputed. Had 9 uploaded 2, both sides would be false and the
    // verdict would stand. The old winner is still needed to take the counters back, so that
    // happens before the columns are cleared.
    SetState(db, contest.id, "disputed", std::nullopt, std::nullopt, now);
    reply = {{"status", false},
             {"message", "Your result contradicts your opponent's. The contest is under review."},
             {"status_code", StatusCodeDisputed},
             {"systemInfo", 0}};
  } else if (contest.state == "disputed") {
    reply = {{"status", false},
             {"message", "The contest is under review."},
             {"status_code", StatusCodeDisputed},
             {"systemInfo", 0}};
  } else {
    // Decided (by the other upload or an admin) or cancelled: this player's verdict.
    reply = Verdict(contest, userKey);
  }

  // The player's own result is kept as sent, even when it did not change the state. The reply is
  // stored as text, which the lookup at the top parses for a repeat.
  db.Sql("INSERT INTO contest_uploads (contest_id, user_key, result, reason, reply, created_at) "
         "VALUES (?, ?, ?, ?, ?, ?)")
      .Bind(contest.id)
      .Bind(userKey)
      .Bind(result)
      .Bind(reason)
      .Bind(reply.dump())
      .Bind(now)
      .Run();
  return reply;
}

// These numbers differ from those of the upload reply: a win is 2 here and 1 there, a loss 1 here
// and 2 there. Open and disputed contests both answer undecided.
int GameStatusFor(const Contest& contest, int64_t userKey) {
  if (contest.state == "cancelled") return GameStatusAbandoned;
  if (contest.state == "decided") return contest.winner == userKey ? GameStatusWon : GameStatusLost;
  return GameStatusUndecided;
}

void Settle(Db& db, const std::string& contestId, std::optional<int64_t> winner, int64_t now) {
  auto contest = Find(db, contestId);
  if (!contest) throw std::invalid_argument("no contest " + contestId);
  // A disputed contest has had its first verdict taken back, so applying a new one below counts it
  // once. A decided contest is refused, as its counters are already in force.
  if (contest->state != "open" && contest->state != "disputed")
    throw std::invalid_argument("contest " + contestId + " is already " + contest->state);
  if (winner && !contest->HasPlayer(*winner))
    throw std::invalid_argument("the winner must be one of the contest's players");
  if (!winner) {
    // Neither an open nor a disputed contest has counters in force, so cancelling has nothing to
    // take back.
    SetState(db, contestId, "cancelled", std::nullopt, "admin", now);
    return;
  }
  // With "admin" as the decider, a later contradicting upload cannot open a dispute; Upload does
  // that just for verdicts that came from an upload.
  SetState(db, contestId, "decided", winner, "admin", now);
  ApplyVerdict(db, *contest, *winner, +1, now);
}

// Records the report alone; the contest's state stays as it is.
void RecordClientTimeout(Db& db, const std::string& contestId, int64_t userKey, int64_t now) {
  db.Sql("INSERT INTO contest_timeouts (contest_id, user_key, at) VALUES (?, ?, ?)")
      .Bind(contestId)
      .Bind(userKey)
      .Bind(now)
      .Run();
}

}  // namespace DevBackend::Contests

