// Leaderboards by experience points, the player's rank, prize pools and rules.
#include "core/Clock.h"
#include "domain/Leaderboards.h"
#include "domain/Rules.h"
#include "endpoints/Endpoints.h"
#include "http/ApiError.h"

namespace DevBackend {

namespace {

// An unknown filter is refused here, so the handlers below always work with a valid period.
Period FilterOf(const Call& call) {
  auto period = ParsePeriod(call.Text("filter", 16));
  if (!period) throw BadRequest("filter must be daily, weekly, monthly or allTime");
  return *period;
}

nlohmann::json RowRecord(const RankedRow& row) {
  return {{"_id", row.id},   {"numOfCoins", row.coins}, {"userXp", row.xp},
          {"name", row.name}, {"photo", row.photo},     {"rank", row.rank}};
}

// Builds the reply shared by the list and the game rules routes. One window serves both the rows
// and the end time, so the two cannot disagree.
nlohmann::json Board(Call& call, Period period, int64_t page, int64_t limit) {
  Window window = CurrentWindow(period, call.now, call.settings.dayOffsetMinutes);
  // Page 0 is the top `limit`; later pages continue after the first page of 30,
  // which is how the game asks (page 0 of 30 rows, then pages 1, 2 ... of 50).
  int64_t offset = page == 0 ? 0 : Rules::LeaderboardFirstPage + (page - 1) * limit;
  nlohmann::json data = nlohmann::json::array();
  for (const RankedRow& row : Leaderboards::Page(call.db, period, window, offset, limit))
    data.push_back(RowRecord(row));
  // Despite its key, todayEndTime is the end of the board's own window: the next Monday for
  // weekly, the next 1 January for allTime.
  return {{"status", true},
          {"response_code", 200},
          {"data", data},
          {"currentTime", IsoTime(call.now)},
          {"todayEndTime", IsoTime(window.endMs)},
          {"message", std::string("Leaderboard ") + PeriodName(period)}};
}

nlohmann::json ListLeaderboard(Call& call) {
  Period period = FilterOf(call);
  // The bounds keep the offset small: a page of 1,000,000 with 100 rows gives about 100 million,
  // far below the int64 limit.
  return Board(call, period, call.Int("page", 0, 1'000'000), call.Int("limit", 1, Rules::MaxPageSize));
}

// The same reply as the leaderboard list, fixed to the first page of 30 rows.
nlohmann::json GameRules(Call& call) {
  return Board(call, FilterOf(call), 0, Rules::LeaderboardFirstPage);
}

// Ranks the player within the same current window as the board, so the rank and the listed rows
// refer to the same period. The single row is wrapped in an array and has the same fields as a
// board row.
nlohmann::json MyRank(Call& call) {
  Period period = FilterOf(call);
  Window window = CurrentWindow(period, call.now, call.settings.dayOffsetMinutes);
  RankedRow row = Leaderboards::RankOf(call.db, period, window, call.User().key);
  return {{"status", true},
          {"response_code", 200},
          {"message", "Your rank"},
          {"data", nlohmann::json::array({RowRecord(row)})}};
}

// Prize bands depend on the period alone, so no window is computed.
nlohmann::json PrizePool(Call& call) {
  Period period = FilterOf(call);
  nlohmann::json data = nlohmann::json::array();
  for (const PrizeBand& band : Leaderboards::Bands(call.db, period))
    data.push_back({{"gamerCash", band.gamerCash}, {"_id", band.id}, {"from", band.from}, {"to", band.to}});
  return {{"status", true}, {"response_code", 200}, {"message", "Prize pool"}, {"data", data}};
}

nlohmann::json LeaderboardRules(Call& call) {
  auto q = call.db.Sql("SELECT value FROM config WHERE key = 'leaderboard_rules'");
  // A missing config row gives an empty text rather than an error.
  std::string rules = q.Next() ? q.Text(0) : "";
  return {{"status", true},
          {"response_code", 200},
          {"message", "Leaderboard rules"},
          {"data", {{"leaderboard_rules", rules}}}};
}

}  // namespace

void RegisterLeaderboardEndpoints(Router& router) {
  router.Add({Method::Get, Root::Main, "api/reward/listLeaderboard", Access::Required,
              ErrorShape::Envelope, ListLeaderboard});
  router.Add({Method::Get, Root::Main, "api/game/gameRules", Access::Required,
              ErrorShape::Envelope, GameRules});
  router.Add({Method::Get, Root::Main, "api/profile/myRank", Access::Required,
              ErrorShape::Envelope, MyRank});
  router.Add({Method::Get, Root::Main, "api/profile/getPrizePool", Access::Required,
              ErrorShape::Envelope, PrizePool});
  router.Add({Method::Get, Root::Main, "api/profile/getLeaderboardRules", Access::Required,
              ErrorShape::Envelope, LeaderboardRules});
}

}  // namespace DevBackend
