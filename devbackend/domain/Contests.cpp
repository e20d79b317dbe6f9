#include "domain/Contests.h"

#include "core/Random.h"
#include "domain/Accounts.h"
#include "domain/Ledger.h"
#include "domain/RoomRecords.h"
#include "domain/Rules.h"

#include <fmt/format.h>

#include <stdexcept>

namespace DevBackend::Contests {

namespace {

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
  if (!q.IsNull(9)) c.decidedBy = q.Text(9);
  c.createdAt = q.Int(10);
  c.decidedAt = q.OptionalInt(11);
  c.evidenceUntil = q.OptionalInt(12);
  if (!q.IsNull(13)) c.verdictNote = q.Text(13);
  c.stakesHeld = q.Int(14);
  c.paidAt = q.OptionalInt(15);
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

// Waits for the room's record until `until` (a later upload moves it on); nullopt: for an admin.
void SetEvidenceWait(Db& db, Contest& contest, std::optional<int64_t> until, const std::string& note) {
  db.Sql("UPDATE contests SET evidence_until = ?, verdict_note = ? WHERE id = ?")
      .Bind(until)
      .Bind(note)
      .Bind(contest.id)
      .Run();
  contest.evidenceUntil = until;
  contest.verdictNote = note;
}

void AwaitEvidence(Db& db, Contest& contest, int64_t now, const VerdictRules& rules) {
  if (contest.state != "disputed") {
    SetState(db, contest.id, "disputed", std::nullopt, std::nullopt, now);
    contest.state = "disputed";
    contest.winner.reset();
    contest.decidedBy.reset();
  }
  SetEvidenceWait(db, contest, now + rules.evidenceMs, "waiting for the room's record");
}

// A wait past its end leaves the contest to an admin.
void ExpireEvidence(Db& db, Contest& contest, int64_t now) {
  if (contest.AwaitingEvidence() && now > *contest.evidenceUntil)
    SetEvidenceWait(db, contest, std::nullopt,
                    contest.verdictNote + "\nno record of the room came in time after the last upload: under review");
}

// Two uploads agree when both cancel, or one names the other the winner.
bool Agree(int first, int second) {
  return (first == ResultCancelled && second == ResultCancelled) || (first == ResultWon && second == ResultLost) ||
         (first == ResultLost && second == ResultWon);
}

nlohmann::json UnderReview(const std::string& message) {
  return {{"status", false}, {"message", message}, {"status_code", StatusCodeDisputed}, {"systemInfo", 0}};
}

std::string UserIdOf(Db& db, int64_t key) {
  auto account = Accounts::FindByKey(db, key);
  return account ? account->id : std::string();
}

std::vector<Evidence::Claim> ClaimsOf(Db& db, const Contest& contest, std::optional<ContestUpload> extra) {
  std::vector<Evidence::Claim> claims;
  auto uploads = Uploads(db, contest.id);
  if (extra) uploads.push_back(*extra);
  for (const auto& u : uploads) claims.push_back({UserIdOf(db, u.userKey), u.result, u.reason});
  return claims;
}

// What the records kept of the contest's room say, with the uploads so far and `extra`.
struct Examined {
  Evidence::Finding finding;
  std::array<std::string, 2> players;
  size_t records = 0, claims = 0;
};
std::optional<Examined> ExamineRecords(Db& db, const Contest& contest, const VerdictRules& rules,
                                       std::optional<ContestUpload> extra) {
  auto checks = RoomRecords::ChecksOf(db, contest.id);
  if (checks.empty()) return std::nullopt;
  Examined e;
  e.players = {UserIdOf(db, contest.playerA), UserIdOf(db, contest.playerB)};
  auto claims = ClaimsOf(db, contest, extra);
  e.finding = Evidence::Decide(e.players, claims, Evidence::Gather(checks), rules.replay);
  e.records = checks.size();
  e.claims = claims.size();
  return e;
}

// Applies a finding to a contest waiting for the record (inside a write).
void Apply(Db& db, Contest& contest, const Examined& e, int64_t now) {
  std::string note;
  for (const auto& step : e.finding.steps) note += (note.empty() ? "" : "\n") + step;
  SetEvidenceWait(db, contest, std::nullopt, note);
  using Kind = Evidence::Finding::Kind;
  if (e.finding.kind == Kind::Review) return;
  if (e.finding.kind == Kind::Cancel) {
    SetState(db, contest.id, "cancelled", std::nullopt, "record", now);
    contest.state = "cancelled";
    return;
  }
  int64_t winner = e.finding.winner == e.players[0] ? contest.playerA : contest.playerB;
  SetState(db, contest.id, "decided", winner, "record", now);
  ApplyVerdict(db, contest, winner, +1, now);
  contest.state = "decided";
  contest.winner = winner;
  contest.decidedBy = "record";
}

// A verdict resting on one upload alone, the other side silent, yields to the room's record:
// confirmed when the record names the same winner, replaced by what it says otherwise.
// Once its held stakes are paid out (the record confirmed it) it rests on the record too.
bool RestsOnOneUpload(const Contest& contest) {
  return contest.state == "decided" && contest.decidedBy == "upload" && !contest.paidAt;
}

// The held stakes of a contest whose verdict is final go out, once: the winning amount to the
// winner, or each entry fee back to its player. `confirmed`: a verdict of one upload that the
// room's record agrees with. Whatever the winning amount leaves of the stakes is the house's.
void PayOut(Db& db, Contest& contest, int64_t now, bool confirmed = false) {
  if (contest.stakesHeld == 0 || contest.paidAt) return;
  const bool decided = contest.state == "decided" && contest.winner && (contest.decidedBy != "upload" || confirmed);
  if (!decided && contest.state != "cancelled") return;
  db.Sql("UPDATE contests SET paid_at = ? WHERE id = ? AND paid_at IS NULL").Bind(now).Bind(contest.id).Run();
  if (db.Changes() != 1) return;  // paid by another write already
  contest.paidAt = now;
  if (decided) {
    Ledger::Post(db, *contest.winner, {RewardType::WIN_CREDIT, Currency::Coins, contest.winningAmount}, now);
  } else {
    for (int64_t player : {contest.playerA, contest.playerB})
      Ledger::Post(db, player, {RewardType::GAME_CANCELLATION_REFUND, Currency::Coins, contest.entryFee}, now);
  }
}

void Reconcile(Db& db, Contest& contest, const Examined& e, int64_t now) {
  const bool same = e.finding.kind == Evidence::Finding::Kind::Winner &&
                    (e.finding.winner == e.players[0] ? contest.playerA : contest.playerB) == contest.winner;
  if (same) {
    std::string note;
    for (const auto& step : e.finding.steps) note += step + "\n";
    SetEvidenceWait(db, contest, std::nullopt, note + "the room's record agrees with the upload");
    PayOut(db, contest, now, /*confirmed=*/true);
    return;
  }
  ApplyVerdict(db, contest, *contest.winner, -1, now);
  SetState(db, contest.id, "disputed", std::nullopt, std::nullopt, now);
  contest.state = "disputed";
  contest.winner.reset();
  contest.decidedBy.reset();
  Apply(db, contest, e, now);
}

// Applies what the records say to a contest waiting for them (inside a write); nothing when
// there is no record yet.
void TrySettle(Db& db, Contest& contest, int64_t now, const VerdictRules& rules, std::optional<ContestUpload> extra) {
  if (!contest.AwaitingEvidence() && !RestsOnOneUpload(contest)) return;
  auto examined = ExamineRecords(db, contest, rules, extra);
  if (!examined) return;
  if (contest.AwaitingEvidence()) Apply(db, contest, *examined, now);
  else Reconcile(db, contest, *examined, now);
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
               int64_t playerA, int64_t playerB, int64_t now, int64_t stakesHeld) {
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
  c.stakesHeld = stakesHeld;
  db.Sql("INSERT INTO contests (id, room_name, entry_fee, winning_amount, lock_seconds, player_a, "
         "player_b, state, created_at, stakes_held) VALUES (?, ?, ?, ?, ?, ?, ?, 'open', ?, ?)")
      .Bind(c.id)
      .Bind(c.roomName)
      .Bind(entryFee)
      .Bind(winningAmount)
      .Bind(lockSeconds)
      .Bind(playerA)
      .Bind(playerB)
      .Bind(now)
      .Bind(stakesHeld)
      .Run();
  return c;
}

std::optional<Contest> Find(Db& db, const std::string& id) {
  auto q = db.Sql("SELECT id, room_name, entry_fee, winning_amount, lock_seconds, player_a, "
                  "player_b, state, winner, decided_by, created_at, decided_at, evidence_until, verdict_note, "
                  "stakes_held, paid_at FROM contests WHERE id = ?");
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

bool NeedsEvidence(int result, const std::string& reason) {
  return result == ResultCancelled || (result == ResultWon && reason == "1") || reason == "7";
}

nlohmann::json Upload(Db& db, const std::string& contestId, int64_t userKey, int result,
                      const std::string& reason, int64_t now, const VerdictRules& rules) {
  {
    auto earlier = db.Sql("SELECT reply FROM contest_uploads WHERE contest_id = ? AND user_key = ?");
    earlier.Bind(contestId).Bind(userKey);
    if (earlier.Next()) return nlohmann::json::parse(earlier.Text(0));
  }
  auto found = Find(db, contestId);
  if (!found || !found->HasPlayer(userKey)) throw std::invalid_argument("not a player");
  Contest contest = *found;
  ExpireEvidence(db, contest, now);
  std::optional<ContestUpload> other;
  for (auto& u : Uploads(db, contestId))
    if (u.userKey == contest.OpponentOf(userKey)) other = u;

  std::string underReview = "The contest is under review.";
  if (contest.state == "open") {
    if (NeedsEvidence(result, reason)) {
      AwaitEvidence(db, contest, now, rules);
    } else {
      int64_t winner = result == ResultWon ? userKey : contest.OpponentOf(userKey);
      SetState(db, contest.id, "decided", winner, "upload", now);
      ApplyVerdict(db, contest, winner, +1, now);
      contest.state = "decided";
      contest.winner = winner;
      contest.decidedBy = "upload";
    }
  } else if (RestsOnOneUpload(contest) && other && Agree(other->result, result)) {
    // The other side agrees: the verdict rests on both uploads now.
    db.Sql("UPDATE contests SET decided_by = 'uploads' WHERE id = ?").Bind(contest.id).Run();
    contest.decidedBy = "uploads";
  } else if (RestsOnOneUpload(contest) && other && !Agree(other->result, result)) {
    // The other side contradicts the verdict its upload made: it stands no longer, and the
    // room's record decides.
    ApplyVerdict(db, contest, *contest.winner, -1, now);
    AwaitEvidence(db, contest, now, rules);
    underReview = "Your result contradicts your opponent's. The contest is under review.";
  } else if (contest.AwaitingEvidence()) {
    if (other && Agree(other->result, result)) {
      SetEvidenceWait(db, contest, std::nullopt, "both uploads agree");
      if (result == ResultCancelled) {
        SetState(db, contest.id, "cancelled", std::nullopt, "uploads", now);
        contest.state = "cancelled";
      } else {
        int64_t winner = result == ResultWon ? userKey : contest.OpponentOf(userKey);
        SetState(db, contest.id, "decided", winner, "uploads", now);
        ApplyVerdict(db, contest, winner, +1, now);
        contest.state = "decided";
        contest.winner = winner;
        contest.decidedBy = "uploads";
      }
    } else {
      AwaitEvidence(db, contest, now, rules);  // the wait runs from the last upload
      if (other) underReview = "Your result contradicts your opponent's. The contest is under review.";
    }
  }
  // A record that came first decides at once.
  TrySettle(db, contest, now, rules, ContestUpload{userKey, result, reason, "", now});
  PayOut(db, contest, now);

  nlohmann::json reply =
      contest.state == "decided" || contest.state == "cancelled" ? Verdict(contest, userKey) : UnderReview(underReview);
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

void SettleFromEvidence(Db& db, const std::string& contestId, int64_t now, const VerdictRules& rules) {
  // The records are read and replayed before the write, so that no other writer waits on it;
  // the write applies the finding if nothing it was made from has changed meanwhile.
  auto before = Find(db, contestId);
  if (!before || (!before->AwaitingEvidence() && !RestsOnOneUpload(*before))) return;
  auto examined = ExamineRecords(db, *before, rules, std::nullopt);
  db.Write([&] {
    auto contest = Find(db, contestId);
    if (!contest) return;
    ExpireEvidence(db, *contest, now);
    if (!contest->AwaitingEvidence() && !RestsOnOneUpload(*contest)) return;
    if (!examined || examined->records != RoomRecords::CountOf(db, contestId) ||
        examined->claims != Uploads(db, contestId).size() || contest->state != before->state)
      examined = ExamineRecords(db, *contest, rules, std::nullopt);
    if (!examined) return;
    if (contest->AwaitingEvidence()) Apply(db, *contest, *examined, now);
    else Reconcile(db, *contest, *examined, now);
    PayOut(db, *contest, now);
  });
}

Evidence::Finding Examine(Db& db, const Contest& contest, const VerdictRules& rules) {
  const std::array<std::string, 2> players = {UserIdOf(db, contest.playerA), UserIdOf(db, contest.playerB)};
  auto checks = RoomRecords::ChecksOf(db, contest.id);
  if (checks.empty()) return {Evidence::Finding::Kind::Review, "", {"no record of the room has come in"}};
  return Evidence::Decide(players, ClaimsOf(db, contest, std::nullopt), Evidence::Gather(checks), rules.replay);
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
  // Held stakes wait for a final verdict: one upload's verdict the other side never answered
  // may be settled too.
  const bool unpaidOneUpload = contest->stakesHeld > 0 && RestsOnOneUpload(*contest);
  if (contest->state != "open" && contest->state != "disputed" && !unpaidOneUpload)
    throw std::invalid_argument("contest " + contestId + " is already " + contest->state);
  if (winner && !contest->HasPlayer(*winner))
    throw std::invalid_argument("the winner must be one of the contest's players");
  // An admin's word ends any wait for the room's record.
  SetEvidenceWait(db, *contest, std::nullopt, contest->verdictNote);
  if (unpaidOneUpload) ApplyVerdict(db, *contest, *contest->winner, -1, now);  // the provisional verdict goes
  contest->winner = winner;
  contest->decidedBy = "admin";
  if (!winner) {
    SetState(db, contestId, "cancelled", std::nullopt, "admin", now);
    contest->state = "cancelled";
  } else {
    SetState(db, contestId, "decided", winner, "admin", now);
    ApplyVerdict(db, *contest, *winner, +1, now);
    contest->state = "decided";
  }
  PayOut(db, *contest, now);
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

