/*
 * Runs the seats of the matchmaking: it takes stakes, pairs two seats into a contest and gives
 * stakes back. Queue, CreateRoom and JoinRoom share one path: they return a running contest if
 * there is one, settle the player's earlier wait, hold the stake, and then insert a waiting seat
 * or go through Pair. EndUnpaired is the one way out without a contest, used by Look, Leave, Sweep
 * and the three entry functions. A seat's state column decides races: updates apply only while it
 * still reads 'waiting', so a stake goes either into a contest or back to its player.
 */
#include "domain/Matchmaking.h"

#include "core/Random.h"
#include "core/Settings.h"
#include "domain/Contests.h"
#include "domain/Ledger.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace DevBackend {

MatchmakingRules MatchmakingRulesFor(const Settings& s) {
  MatchmakingRules r;
  r.minStake = s.minStake;
  r.maxStake = s.maxStake;
  r.stakeStep = s.stakeStep;
  // Waits become milliseconds, the unit of `now`: 60 s gives 60000. lockSeconds stays in seconds,
  // as it is handed on to Contests::Create.
  r.queueMs = s.queueSeconds * 1000;
  r.friendsMs = s.friendsRoomSeconds * 1000;
  r.lockSeconds = s.matchLockSeconds;
  r.houseSharePercent = s.houseSharePercent;
  r.wrongCodesPerHour = s.wrongCodesPerHour;
  r.contestHoldMs = s.ticketTtlSeconds * 1000;
  return r;
}

namespace Matchmaking {

namespace {

using Why = SeatRefused::Why;

// Reads by position, so every SELECT that feeds it must list the same nine columns in this order.
// A null code or contest_id stays an empty optional.
Seat Read(const Query& q) {
  Seat s;
  s.id = q.Text(0);
  s.userKey = q.Int(1);
  s.kind = q.Text(2);
  s.stake = q.Int(3);
  if (!q.IsNull(4)) s.code = q.Text(4);
  s.state = q.Text(5);
  if (!q.IsNull(6)) s.contestId = q.Text(6);
  s.createdAt = q.Int(7);
  s.expiresAt = q.Int(8);
  return s;
}

std::optional<Seat> One(Query& q) {
  if (!q.Next()) return std::nullopt;
  return Read(q);
}

void CheckStake(int64_t stake, const MatchmakingRules& rules) {
  // Steps are counted from minStake, not from zero. With 500 to 50000 in steps of 500, a stake of
  // 1250 leaves (1250 - 500) % 500 = 250 and is refused.
  if (stake < rules.minStake || stake > rules.maxStake || (stake - rules.minStake) % rules.stakeStep != 0)
    throw SeatRefused(Why::BadStake, "A stake must lie between " + std::to_string(rules.minStake) + " and " +
                                         std::to_string(rules.maxStake) + " in steps of " +
                                         std::to_string(rules.stakeStep) + ".");
}

// The stake leaves the balance for as long as the seat holds it.
void Hold(Db& db, int64_t userKey, int64_t stake, int64_t now) {
  try {
    // Post changes nothing when the balance is too small, so the refusal leaves no trace of a
    // debit.
    Ledger::Post(db, userKey, {RewardType::GAME_FEE_DEBIT, Currency::Coins, -stake}, now);
  } catch (const InsufficientBalance&) {
    throw SeatRefused(Why::Insufficient, "Insufficient Balance");
  }
}

// Ends a waiting seat without a pairing; its stake comes back once (the update finds the seat
// still waiting only once).
bool EndUnpaired(Db& db, const Seat& seat, const char* state, int64_t now) {
  db.Sql("UPDATE match_seats SET state = ?, ended_at = ? WHERE id = ? AND state = 'waiting'")
      .Bind(state)
      .Bind(now)
      .Bind(seat.id)
      .Run();
  // No row changed means the seat was paired or ended already. Refunding then would pay the stake
  // a second time, or pay back one that a contest holds.
  if (db.Changes() != 1) return false;
  Ledger::Post(db, seat.userKey, {RewardType::GAME_CANCELLATION_REFUND, Currency::Coins, seat.stake}, now);
  return true;
}

std::optional<Seat> SeatById(Db& db, const std::string& id) {
  auto q = db.Sql("SELECT id, user_key, kind, stake, code, state, contest_id, created_at, expires_at "
                  "FROM match_seats WHERE id = ?");
  q.Bind(id);
  return One(q);
}

std::optional<Seat> Waiting(Db& db, int64_t userKey) {
  auto q = db.Sql("SELECT id, user_key, kind, stake, code, state, contest_id, created_at, expires_at "
                  "FROM match_seats WHERE user_key = ? AND state = 'waiting'");
  q.Bind(userKey);
  return One(q);
}

// The player's seat of a contest still open that it has not reported on, while its ticket
// would still admit it: the player is in that match, and gets it back.
std::optional<Seat> InOpenContest(Db& db, int64_t userKey, int64_t now, const MatchmakingRules& rules) {
  auto q = db.Sql(
      "SELECT s.id, s.user_key, s.kind, s.stake, s.code, s.state, s.contest_id, s.created_at, s.expires_at "
      "FROM match_seats s JOIN contests c ON c.id = s.contest_id "
      "WHERE s.user_key = ? AND s.state = 'paired' AND c.state = 'open' AND c.created_at > ? AND NOT EXISTS "
      "(SELECT 1 FROM contest_uploads u WHERE u.contest_id = c.id AND u.user_key = s.user_key) "
      "ORDER BY c.created_at DESC LIMIT 1");
  // The comparison is strict: with a hold of 3600000 ms, a contest created exactly an hour ago no
  // longer counts and the player may take a new seat.
  q.Bind(userKey).Bind(now - rules.contestHoldMs);
  return One(q);
}

Seat Insert(Db& db, Seat seat) {
  db.Sql("INSERT INTO match_seats (id, user_key, kind, stake, code, state, contest_id, created_at, expires_at, "
         "ended_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .Bind(seat.id)
      .Bind(seat.userKey)
      .Bind(seat.kind)
      .Bind(seat.stake)
      .Bind(seat.code)
      .Bind(seat.state)
      .Bind(seat.contestId)
      .Bind(seat.createdAt)
      .Bind(seat.expiresAt)
      .Bind(seat.state == "waiting" ? std::nullopt : std::optional<int64_t>(seat.createdAt))
      .Run();
  return seat;
}

// Builds the seat in memory only; nothing is stored until Insert. Code and contest stay empty for
// the caller to fill in.
Seat NewSeat(int64_t userKey, const std::string& kind, int64_t stake, int64_t now, int64_t waitMs) {
  Seat s;
  s.id = "SEAT" + RandomHex(8);
  s.userKey = userKey;
  s.kind = kind;
  s.stake = stake;
  s.state = "waiting";
  s.createdAt = now;
  s.expiresAt = now + waitMs;
  return s;
}

// Pairs the waiting seat `waiting` with a new seat of `joiner`, whose stake is already held:
// the contest takes both stakes. The waiting player made the room first and plays first.
Seat Pair(Db& db, const Seat& waiting, int64_t joiner, const std::string& kind, int64_t now,
          const MatchmakingRules& rules) {
  const int64_t pot = 2 * waiting.stake;
  // The division drops fractions, so the house share rounds down. Stake 500 at 7 percent: pot
  // 1000, share 70, prize 930.
  const int64_t prize = pot - pot * rules.houseSharePercent / 100;
  Contest contest = Contests::Create(db, waiting.stake, prize, rules.lockSeconds, waiting.userKey, joiner, now, pot);
  db.Sql("UPDATE match_seats SET state = 'paired', contest_id = ?, ended_at = ? WHERE id = ? AND state = 'waiting'")
      .Bind(contest.id)
      .Bind(now)
      .Bind(waiting.id)
      .Run();
  // By now the contest exists and the joiner's stake is held. Throwing lets the caller's write be
  // undone as a whole; returning would leave a contest without its first seat.
  if (db.Changes() != 1) throw DbError("the waiting seat was taken meanwhile", /*retryable=*/true);
  // The joiner's seat never waits: it is stored as paired with its end equal to its start, so
  // Sweep, which looks for waiting seats, passes it by.
  Seat mine = NewSeat(joiner, kind, waiting.stake, now, 0);
  mine.state = "paired";
  mine.contestId = contest.id;
  mine.expiresAt = now;
  return Insert(db, mine);
}

// The cast to unsigned char matters: toupper is undefined for negative values, which typed
// non-ASCII bytes can give.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Wrong codes this hour.
int64_t Misses(Db& db, int64_t userKey, int64_t now) {
  auto q = db.Sql("SELECT count FROM code_misses WHERE user_key = ? AND hour = ?");
  // Hours are fixed slots of the clock, not a sliding window: 7199999 falls in hour 1 and 7200000
  // in hour 2, where the count starts afresh. RecordMiss must divide the same way.
  q.Bind(userKey).Bind(now / 3600000);
  return q.Next() ? q.Int(0) : 0;
}

}  // namespace

Seat Queue(Db& db, int64_t userKey, int64_t stake, int64_t now, const MatchmakingRules& rules) {
  CheckStake(stake, rules);
  // Checked before any stake is held, so a player sent back to a running match is not charged
  // again.
  if (auto busy = InOpenContest(db, userKey, now, rules)) return *busy;
  if (auto waiting = Waiting(db, userKey)) {
    // Asked again (a repeated tap, a retry): the same wait.
    if (waiting->kind == "quick" && waiting->stake == stake && waiting->expiresAt > now) return *waiting;
    if (waiting->expiresAt > now) throw SeatRefused(Why::AlreadyWaiting, "You are already waiting for a match.");
    // The wait is over but not yet swept. Ending it first brings its stake back before the new one
    // is held, so the same coins can pay for both.
    EndUnpaired(db, *waiting, "expired", now);
  }
  // Held before looking for a partner, since both outcomes need it: Pair counts on the joiner's
  // stake being held, and a waiting seat must be covered.
  Hold(db, userKey, stake, now);
  auto other = db.Sql("SELECT id, user_key, kind, stake, code, state, contest_id, created_at, expires_at "
                      "FROM match_seats WHERE state = 'waiting' AND kind = 'quick' AND stake = ? AND expires_at > ? "
                      "AND user_key <> ? ORDER BY created_at, id LIMIT 1");
  // Seats past their time may still read 'waiting' until something ends them, hence the test on
  // expires_at as well as on the state.
  other.Bind(stake).Bind(now).Bind(userKey);
  if (auto waiting = One(other)) return Pair(db, *waiting, userKey, "quick", now, rules);
  return Insert(db, NewSeat(userKey, "quick", stake, now, rules.queueMs));
}

Seat CreateRoom(Db& db, int64_t userKey, int64_t stake, int64_t now, const MatchmakingRules& rules) {
  CheckStake(stake, rules);
  if (auto busy = InOpenContest(db, userKey, now, rules)) return *busy;
  if (auto waiting = Waiting(db, userKey)) {
    if (waiting->kind == "friends" && waiting->stake == stake && waiting->expiresAt > now) return *waiting;
    if (waiting->expiresAt > now) throw SeatRefused(Why::AlreadyWaiting, "You are already waiting for a match.");
    // As in Queue, the old stake returns before the new one leaves.
    EndUnpaired(db, *waiting, "expired", now);
  }
  Hold(db, userKey, stake, now);
  Seat seat = NewSeat(userKey, "friends", stake, now, rules.friendsMs);
  // A code names one room for good, so a code handed on late never leads into another room.
  for (int attempt = 0; !seat.code; ++attempt) {
    std::string code = RandomCode(CodeLength);
    // Looks at seats in every state, ended ones included. The loop gives up at the 18th taken code
    // in a row.
    auto taken = db.Sql("SELECT 1 FROM match_seats WHERE code = ?");
    taken.Bind(code);
    if (!taken.Next()) seat.code = code;
    else if (attempt > 16) throw DbError("no free room code");
  }
  return Insert(db, seat);
}

Seat JoinRoom(Db& db, int64_t userKey, const std::string& typed, int64_t now, const MatchmakingRules& rules) {
  // Comes before the lookup, so at the limit even a right code is refused. With a limit of 20, the
  // 21st try in the hour stops here.
  if (rules.wrongCodesPerHour > 0 && Misses(db, userKey, now) >= rules.wrongCodesPerHour)
    throw SeatRefused(Why::TooManyWrongCodes, "Too many wrong room codes. Please try again later.");
  const std::string code = Upper(typed);
  auto q = db.Sql("SELECT id, user_key, kind, stake, code, state, contest_id, created_at, expires_at "
                  "FROM match_seats WHERE code = ?");
  q.Bind(code);
  auto room = One(q);
  if (!room) throw SeatRefused(Why::NoSuchCode, "This room code does not exist.");
  if (room->userKey == userKey) throw SeatRefused(Why::OwnRoom, "This is your own room: share its code with a friend.");
  if (auto busy = InOpenContest(db, userKey, now, rules)) return *busy;
  if (room->state == "paired") throw SeatRefused(Why::RoomFull, "This room is full.");
  // A room past its time can still read 'waiting', so the clock is asked too. Left and expired
  // rooms both end up here.
  if (room->state != "waiting" || room->expiresAt <= now) throw SeatRefused(Why::CodeExpired, "This room code has expired.");
  if (auto waiting = Waiting(db, userKey)) {
    if (waiting->expiresAt > now) throw SeatRefused(Why::AlreadyWaiting, "You are already waiting for a match.");
    EndUnpaired(db, *waiting, "expired", now);
  }
  // The stake is the room's, already checked by CheckStake when the room was made.
  Hold(db, userKey, room->stake, now);
  return Pair(db, *room, userKey, "friends", now, rules);
}

void RecordMiss(Db& db, int64_t userKey, int64_t now) {
  // The first miss of an hour inserts a row with 1 and later ones add to it, which needs
  // (user_key, hour) to be unique.
  db.Sql("INSERT INTO code_misses (user_key, hour, count) VALUES (?, ?, 1) "
         "ON CONFLICT (user_key, hour) DO UPDATE SET count = code_misses.count + 1")
      .Bind(userKey)
      .Bind(now / 3600000)
      .Run();
}

Seat Look(Db& db, int64_t userKey, const std::string& seatId, int64_t now) {
  auto seat = SeatById(db, seatId);
  // Another player's seat gets the same answer as a missing one, so an id tells nothing about who
  // holds it.
  if (!seat || seat->userKey != userKey) throw SeatRefused(Why::NoSuchSeat, "No such seat.");
  // The copy is changed only when this call ended the seat; the row itself was updated in
  // EndUnpaired.
  if (seat->state == "waiting" && seat->expiresAt <= now && EndUnpaired(db, *seat, "expired", now))
    seat->state = "expired";
  return *seat;
}

Seat Leave(Db& db, int64_t userKey, const std::string& seatId, int64_t now) {
  auto seat = SeatById(db, seatId);
  if (!seat || seat->userKey != userKey) throw SeatRefused(Why::NoSuchSeat, "No such seat.");
  // Leaving after the deadline is recorded as expired, not left; the refund is the same.
  if (seat->state == "waiting" && EndUnpaired(db, *seat, seat->expiresAt <= now ? "expired" : "left", now))
    seat->state = seat->expiresAt <= now ? "expired" : "left";
  return *seat;
}

int Sweep(Db& db, int64_t now, int limit) {
  std::vector<Seat> due;
  {
    // The due seats are read in full and the query closed before the updates change the same
    // table. The limit bounds one pass, earliest deadlines first; the rest wait for the next call.
    auto q = db.Sql("SELECT id, user_key, kind, stake, code, state, contest_id, created_at, expires_at "
                    "FROM match_seats WHERE state = 'waiting' AND expires_at <= ? ORDER BY expires_at LIMIT ?");
    q.Bind(now).Bind(limit);
    while (q.Next()) due.push_back(Read(q));
  }
  int ended = 0;
  // Adds 1 for a seat ended here and 0 for one that was no longer waiting.
  for (const Seat& seat : due) ended += EndUnpaired(db, seat, "expired", now);
  return ended;
}

}  // namespace Matchmaking
}  // namespace DevBackend
