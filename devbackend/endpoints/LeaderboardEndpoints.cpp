// Leaderboards by experience points, the player's rank, prize pools and rules.
#include "core/Clock.h"
#include "domain/Leaderboards.h"
#include "domain/Rules.h"
#include "endpoints/Endpoints.h"
#include "endpoints/Records.h"
#include "http/ApiError.h"

namespace DevBackend {

namespace {

Period FilterOf(const Call& call) {
  // The four accepted words are listed in the message below, so a new period in ParsePeriod needs
  // a change there too.
  auto period = ParsePeriod(call.Text("filter", 16));
  if (!period) throw BadRequest("filter must be daily, weekly, monthly or allTime");
  return *period;
}

LeaderBoardData BoardRow(const RankedRow& row) {
  // Filled by position, so the order must follow the fields of LeaderBoardData. MyRank builds a
  // different record, where the rank comes before the name and photo.
  return {row.id, Records::Int(row.coins), Records::Int(row.xp), row.name, row.photo, Records::Int(row.rank)};
}

// Builds the reply for both board routes. With a limit of 50, page 1 starts at row 30 and page 2
// at row 80. The pages join without gap or overlap only if page 0 was asked for with 30 rows and
// the later ones all use the same limit.
nlohmann::json Board(Call& call, Period period, int64_t page, int64_t limit) {
  Window window = CurrentWindow(period, call.now, call.settings.dayOffsetMinutes);
  // Page 0 is the top `limit`; later pages continue after the first page of 30,
  // which is how the game asks (page 0 of 30 rows, then pages 1, 2 ... of 50).
  int64_t offset = page == 0 ? 0 : Rules::LeaderboardFirstPage + (page - 1) * limit;
  LeaderBoardModel reply;
  reply.status = true;
  reply.response_code = 200;
  // Created before the loop, so a page past the end of the board still carries a list, only an
  // empty one.
  reply.data.emplace();
  for (const RankedRow& row : Leaderboards::Page(call.db, period, window, offset, limit))
    reply.data->push_back(BoardRow(row));
  // Both times come from the server: the request's own clock and the end of the window the rows
  // were taken from, so a client can count down without relying on its own clock.
  reply.currentTime = Records::Time(call.now);
  reply.todayEndTime = Records::Time(window.endMs);
  reply.message = std::string("Leaderboard ") + PeriodName(period);
  return Records::WriteRecord(reply);
}

nlohmann::json ListLeaderboard(Call& call) {
  Period period = FilterOf(call);
  // The bounds also keep the offset small: page 1,000,000 with 100 rows gives about 100 million,
  // far inside 64 bits.
  return Board(call, period, call.Int("page", 0, 1'000'000), call.Int("limit", 1, Rules::MaxPageSize));
}

nlohmann::json GameRules(Call& call) {
  // Despite the route's name this returns the top 30 rows, the same as page 0 of the list with a
  // limit of 30; the rules text comes from LeaderboardRules.
  return Board(call, FilterOf(call), 0, Rules::LeaderboardFirstPage);
}

nlohmann::json MyRank(Call& call) {
  Period period = FilterOf(call);
  // The same window calculation as the board's, so the rank and the list refer to the same period
  // and the same local day boundary.
  Window window = CurrentWindow(period, call.now, call.settings.dayOffsetMinutes);
  RankedRow row = Leaderboards::RankOf(call.db, period, window, call.User().key);
  UserRankModel reply;
  reply.status = true;
  reply.response_code = 200;
  reply.message = "Your rank";
  reply.data = {{row.id, Records::Int(row.coins), Records::Int(row.xp), Records::Int(row.rank), row.name,
                 row.photo}};
  return Records::WriteRecord(reply);
}

nlohmann::json PrizePool(Call& call) {
  Period period = FilterOf(call);
  LeaderRewardsModel reply;
  reply.status = true;
  reply.response_code = 200;
  reply.message = "Prize pool";
  reply.data.emplace();
  // Bands depend on the period alone and not on the current window, so no clock is needed here.
  for (const PrizeBand& band : Leaderboards::Bands(call.db, period))
    reply.data->push_back({Records::Int(band.gamerCash), band.id, Records::Int(band.from), Records::Int(band.to)});
  return Records::WriteRecord(reply);
}

nlohmann::json LeaderboardRules(Call& call) {
  auto q = call.db.Sql("SELECT value FROM config WHERE key = 'leaderboard_rules'");
  LeaderRulesModel reply;
  reply.status = true;
  reply.response_code = 200;
  reply.message = "Leaderboard rules";
  // Next must run before the text is read. When the config row is missing, the reply still
  // succeeds, with empty rules.
  reply.data = LeaderRules{q.Next() ? q.Text(0) : ""};
  return Records::WriteRecord(reply);
}

}  // namespace

void RegisterLeaderboardEndpoints(Router& router) {
  // Each route here needs a signed-in player, though only MyRank uses who it is.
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
