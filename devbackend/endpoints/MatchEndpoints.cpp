// Store-mode matches: the stake is debited when a match is registered
// (gameDetails), and the win, loss or cancellation report settles that match
// once, paying what the server recorded rather than what the device claims.
// Coins come only from real matches: a registration pairs with another
// player's registration of the same room and stake, and a win pays only a
// paired match, once per pair, from the two stakes the pair put in.
#include "core/Random.h"
#include "domain/Ledger.h"
#include "domain/Rules.h"
#include "endpoints/Endpoints.h"
#include "endpoints/Records.h"
#include "http/ApiError.h"

#include <optional>

namespace DevBackend {

namespace {

constexpr int64_t MaxCaptures = 1000;  // far more than one match allows
// The win sends twice the stake as the 32-bit `numOfCoins`: a stake must leave room for that.
constexpr int64_t MaxStake = INT32_MAX / 2;

struct Match {
  std::string id;
  int64_t stake;
  std::optional<std::string> partner;  // the other player's registration of the same room and stake
};

// The player's open match `roomId` (inside a write); refuses unknown or settled ones.
Match OpenMatch(Call& call, const std::string& roomId) {
  auto q = call.db.Sql("SELECT id, stake, state, partner FROM matches WHERE id = ? AND user_key = ?");
  q.Bind(roomId).Bind(call.User().key);
  if (!q.Next()) throw NotFound("No such match");
  if (q.Text(2) != "open") throw Conflict("This match has already been settled");
  return {q.Text(0), q.Int(1), q.IsNull(3) ? std::nullopt : std::optional<std::string>(q.Text(3))};
}

std::string StateOf(Call& call, const std::string& matchId) {
  auto q = call.db.Sql("SELECT state FROM matches WHERE id = ?");
  q.Bind(matchId);
  return q.Next() ? q.Text(0) : std::string();
}

// A new registration pairs with the oldest open, unpaired registration of the same room and
// stake by another player (inside a write).
void Pair(Call& call, const std::string& id, const std::string& roomCode, int64_t stake) {
  auto q = call.db.Sql("SELECT id FROM matches WHERE room_code = ? AND stake = ? AND state = 'open' AND "
                       "partner IS NULL AND user_key <> ? AND id <> ? ORDER BY created_at, id LIMIT 1");
  q.Bind(roomCode).Bind(stake).Bind(call.User().key).Bind(id);
  if (!q.Next()) return;
  const std::string other = q.Text(0);
  for (const auto& [match, partner] : {std::pair{id, other}, std::pair{other, id}})
    call.db.Sql("UPDATE matches SET partner = ? WHERE id = ?").Bind(partner).Bind(match).Run();
}

// Does not look at the current state itself: callers must have passed OpenMatch in the same write.
void CloseMatch(Call& call, const std::string& id, const char* state) {
  call.db.Sql("UPDATE matches SET state = ?, settled_at = ? WHERE id = ?")
      .Bind(state)
      .Bind(call.now)
      .Bind(id)
      .Run();
}

nlohmann::json Charged(const Account& a, const std::string& matchId) {
  GameDetailsModel reply;
  reply.status = true;
  reply.response_code = 200;
  reply.message = "Match registered";
  reply.data = Data{Records::Int(a.coins), Records::Int(a.losses), Records::Int(a.xp), matchId};
  return Records::WriteRecord(reply);
}

nlohmann::json RegisterMatch(Call& call) {
  int64_t stake = call.Int("perPersonAmount", 1, MaxStake);
  std::string roomCode = call.Text("roomCode", 64);
  std::string id = "MCH" + RandomHex(8);
  Account after = call.db.Write([&] {
    int64_t key = call.User().key;
    // A contest's room is paid by the contest's verdict, and by nothing else.
    {
      auto contest = call.db.Sql("SELECT 1 FROM contests WHERE room_name = ?");
      contest.Bind(roomCode);
      if (contest.Next()) throw BadRequest("This room is a contest's: its verdict pays it, not a match report");
    }
    try {
      Ledger::Post(call.db, key, {RewardType::GAME_FEE_DEBIT, Currency::Coins, -stake}, call.now);
    } catch (const InsufficientBalance&) {
      throw BadRequest("Insufficient Coins for this stake");
    }
    call.db.Sql("INSERT INTO matches (id, user_key, room_code, stake, state, created_at) "
                "VALUES (?, ?, ?, ?, 'open', ?)")
        .Bind(id)
        .Bind(key)
        .Bind(roomCode)
        .Bind(stake)
        .Bind(call.now)
        .Run();
    Pair(call, id, roomCode, stake);
    return Accounts::Load(call.db, key);
  });
  return Charged(after, id);
}

nlohmann::json DeductCoins(Call& call) {
  int64_t coins = call.Int("numOfCoins", 1, INT32_MAX);
  int64_t balance = call.db.Write([&] {
    try {
      Ledger::Post(call.db, call.User().key, {RewardType::DEBIT, Currency::Coins, -coins}, call.now);
    } catch (const InsufficientBalance&) {
      throw BadRequest("Insufficient Coins");
    }
    return Accounts::Load(call.db, call.User().key).coins;
  });
  CoinDeductionModel reply{true, 200, Records::Int(balance), "Coins deducted"};
  return Records::WriteRecord(reply);
}

nlohmann::json ReportResult(Call& call, bool won) {
  int64_t coins = call.Int("numOfCoins", 0, INT32_MAX);
  int64_t captured = call.Int("tokenCaptured", 0, MaxCaptures);
  std::string roomId = call.Text("roomId", 64);
  struct Outcome {
    Account account;
    std::string matchId;
  };
  Outcome outcome = call.db.Write([&] {
    Match match = OpenMatch(call, roomId);
    // The game sends twice the stake for a win and the stake for a loss.
    if (coins != (won ? 2 * match.stake : match.stake))
      throw BadRequest("numOfCoins does not match the stake of this match");
    int64_t key = call.User().key;
    if (won) {
      // The two stakes of a pair pay its one winner: nothing else does.
      if (!match.partner)
        throw BadRequest("No opponent registered this room with the same stake: a win here pays nothing");
      const std::string partner = StateOf(call, *match.partner);
      if (partner == "won") throw Conflict("Your opponent's win of this match was paid: yours pays nothing");
      if (partner == "cancelled") throw Conflict("Your opponent cancelled this match: a win pays nothing");
      Ledger::Post(call.db, key, {RewardType::WIN_CREDIT, Currency::Coins, 2 * match.stake},
                   call.now);
    }
    call.db.Sql(won ? "UPDATE users SET wins = wins + 1, captured = captured + ? WHERE key = ?"
                    : "UPDATE users SET losses = losses + 1, captured = captured + ? WHERE key = ?")
        .Bind(captured)
        .Bind(key)
        .Run();
    Accounts::AddXp(call.db, key, won ? Rules::WinXp : Rules::LossXp, call.now);
    CloseMatch(call, match.id, won ? "won" : "lost");
    return Outcome{Accounts::Load(call.db, key), match.id};
  });
  const Account& a = outcome.account;
  if (won) {
    GameWInModel reply{true, 200, GameWinDetails{}, "Win recorded"};
    reply.data = GameWinDetails{Records::Int(a.coins), Records::Int(a.wins), Records::Int(a.xp), outcome.matchId};
    return Records::WriteRecord(reply);
  }
  GameLossModel reply{true, 200, Data{}, "Loss recorded"};
  reply.data = Data{Records::Int(a.coins), Records::Int(a.losses), Records::Int(a.xp), outcome.matchId};
  return Records::WriteRecord(reply);
}

nlohmann::json CancelMatch(Call& call) {
  std::string roomId = call.Text("roomId", 64);
  call.db.Write([&] {
    Match match = OpenMatch(call, roomId);
    // The stake went to the opponent's win: there is nothing left to refund.
    if (match.partner && StateOf(call, *match.partner) == "won")
      throw Conflict("Your opponent's win of this match was paid: it cannot be cancelled");
    Ledger::Post(call.db, call.User().key,
                 {RewardType::GAME_CANCELLATION_REFUND, Currency::Coins, match.stake}, call.now);
    CloseMatch(call, match.id, "cancelled");
  });
  CancelGameModel reply{true, 200, "The match was cancelled and the stake refunded"};
  return Records::WriteRecord(reply);
}

nlohmann::json CaptureToken(Call& call) {
  int64_t total = call.db.Write([&] {
    call.db.Sql("UPDATE users SET captured = captured + 1, updated_at = ? WHERE key = ?")
        .Bind(call.now)
        .Bind(call.User().key)
        .Run();
    return Accounts::Load(call.db, call.User().key).captured;
  });
  TokenCaptureModel reply{true, 200, Records::Int(total), "Capture recorded"};
  return Records::WriteRecord(reply);
}

// A device-reported coin change: a test facility, refused unless enabled.
nlohmann::json UpdateCoins(Call& call) {
  if (!call.settings.testApi) throw Forbidden("Coin updates from devices are not accepted here");
  int64_t coins = call.Int("numOfCoins", -INT32_MAX, INT32_MAX);
  int64_t spin = call.Int("isSpin", 0, 1);
  int64_t xp = call.Int("userXp", -INT32_MAX, INT32_MAX);
  Account after = call.db.Write([&] {
    int64_t key = call.User().key;
    if (coins != 0) {
      try {
        Ledger::Post(call.db, key,
                     {spin ? RewardType::SPIN_WHEEL : (coins > 0 ? RewardType::None : RewardType::DEBIT),
                      Currency::Coins, coins},
                     call.now);
      } catch (const InsufficientBalance&) {
        throw BadRequest("Insufficient Coins");
      }
    }
    Accounts::AddXp(call.db, key, xp, call.now);
    return Accounts::Load(call.db, key);
  });
  UserCoinModel reply{"true", 200, "Coins updated", Records::Int(after.coins), Records::Int(after.gamerCash)};
  return Records::WriteRecord(reply);
}

}  // namespace

// Wins and losses share one handler; the route fixes the outcome, not a field in the request.
void RegisterMatchEndpoints(Router& router) {
  router.Add({Method::Post, Root::Main, "api/game/gameDetails", Access::Required,
              ErrorShape::Envelope, RegisterMatch});
  router.Add({Method::Post, Root::Main, "api/game/coinDeductUpdate", Access::Required,
              ErrorShape::Envelope, DeductCoins});
  router.Add({Method::Post, Root::Main, "api/reward/updateWins", Access::Required,
              ErrorShape::Envelope, [](Call& call) { return ReportResult(call, true); }});
  router.Add({Method::Post, Root::Main, "api/reward/updateLoss", Access::Required,
              ErrorShape::Envelope, [](Call& call) { return ReportResult(call, false); }});
  router.Add({Method::Post, Root::Main, "api/game/cancelGame", Access::Required,
              ErrorShape::Envelope, CancelMatch});
  router.Add({Method::Post, Root::Main, "api/reward/updateTokenCaptured", Access::Required,
              ErrorShape::Envelope, CaptureToken});
  router.Add({Method::Post, Root::Main, "api/reward/updateCoins", Access::Required,
              ErrorShape::Envelope, UpdateCoins});
}

}  // namespace DevBackend
