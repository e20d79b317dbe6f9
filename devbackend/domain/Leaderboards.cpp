#include "domain/Leaderboards.h"

#include "core/Random.h"
#include "domain/Ledger.h"

namespace DevBackend::Leaderboards {

namespace {

// Totals per player in the window; shared by the page and the rank queries.
#define RANKED_TOTALS                                                                   \
  "WITH totals AS (SELECT e.user_key AS k, SUM(e.amount) AS xp FROM xp_events e "        \
  "WHERE e.at >= ?1 AND e.at < ?2 GROUP BY e.user_key), "                              \
  "ranked AS (SELECT t.k, t.xp FROM totals t JOIN users u ON u.key = t.k "             \
  "WHERE t.xp > 0 AND u.is_blocked = 0) "

bool AlreadyAwarded(Db& db, Period period, const Window& window) {
  auto q = db.Sql("SELECT 1 FROM prize_awards WHERE filter = ? AND period_start = ?");
  q.Bind(PeriodName(period)).Bind(AwardKey(period, window));
  return q.Next();
}

}  // namespace

std::vector<RankedRow> Page(Db& db, const Window& window, int64_t offset, int64_t limit) {
  auto q = db.Sql(RANKED_TOTALS
                  "SELECT r.k, u.id, u.coins, r.xp, u.name, u.photo FROM ranked r "
                  "JOIN users u ON u.key = r.k ORDER BY r.xp DESC, r.k ASC LIMIT ?3 OFFSET ?4");
  q.Bind(window.startMs).Bind(window.endMs).Bind(limit).Bind(offset);
  std::vector<RankedRow> rows;
  while (q.Next()) {
    rows.push_back({q.Int(0), q.Text(1), q.Int(2), q.Int(3), q.Text(4), q.Text(5),
                    offset + static_cast<int64_t>(rows.size()) + 1});
  }
  return rows;
}

RankedRow RankOf(Db& db, const Window& window, int64_t userKey) {
  auto q = db.Sql(RANKED_TOTALS
                  "SELECT u.id, u.coins, COALESCE((SELECT xp FROM ranked WHERE k = ?3), 0), "
                  "u.name, u.photo, "
                  "(SELECT COUNT(*) FROM ranked), "
                  "(SELECT COUNT(*) FROM ranked o, ranked m WHERE m.k = ?3 AND "
                  "(o.xp > m.xp OR (o.xp = m.xp AND o.k < m.k))), "
                  "EXISTS (SELECT 1 FROM ranked WHERE k = ?3) "
                  "FROM users u WHERE u.key = ?3");
  q.Bind(window.startMs).Bind(window.endMs).Bind(userKey);
  if (!q.Next()) return {};
  bool ranked = q.Int(7) != 0;
  return {userKey, q.Text(0), q.Int(1), q.Int(2), q.Text(3), q.Text(4),
          ranked ? q.Int(6) + 1 : q.Int(5) + 1};
}

std::vector<PrizeBand> Bands(Db& db, Period period) {
  auto q = db.Sql("SELECT id, rank_from, rank_to, gamer_cash FROM prize_bands WHERE filter = ? "
                  "ORDER BY position");
  q.Bind(PeriodName(period));
  std::vector<PrizeBand> bands;
  while (q.Next()) bands.push_back({q.Text(0), q.Int(1), q.Int(2), q.Int(3)});
  return bands;
}

std::optional<int> Award(Db& db, Period period, const Window& window, int64_t now) {
  if (AlreadyAwarded(db, period, window)) return std::nullopt;
  int prizes = 0;
  for (const PrizeBand& band : Bands(db, period)) {
    auto rows = Page(db, window, band.from - 1, band.to - band.from + 1);
    for (const RankedRow& row : rows) {
      db.Sql("INSERT INTO prizes (id, user_key, filter, period_start, rank, amount, reward_type, "
             "awarded_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
          .Bind("PRZ" + RandomHex(8))
          .Bind(row.key)
          .Bind(PeriodName(period))
          .Bind(AwardKey(period, window))
          .Bind(row.rank)
          .Bind(band.gamerCash)
          .Bind(static_cast<int>(RewardType::LEADERBOARD_REWARD))
          .Bind(now)
          .Run();
      ++prizes;
    }
  }
  db.Sql("INSERT INTO prize_awards (filter, period_start, awarded_at) VALUES (?, ?, ?)")
      .Bind(PeriodName(period))
      .Bind(AwardKey(period, window))
      .Bind(now)
      .Run();
  return prizes;
}

void AwardClosedPeriods(Db& db, int64_t now, int offsetMinutes) {
  const Period closing[] = {Period::Daily, Period::Weekly, Period::Monthly, Period::AllTime};
  bool pending = false;
  for (Period p : closing) pending |= !AlreadyAwarded(db, p, PreviousWindow(p, now, offsetMinutes));
  if (!pending) return;  // the common case reads only
  db.Write([&] {
    for (Period p : closing) Award(db, p, PreviousWindow(p, now, offsetMinutes), now);
  });
}

}  // namespace DevBackend::Leaderboards
