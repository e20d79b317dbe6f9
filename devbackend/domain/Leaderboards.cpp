/*
 * Ranks players by the experience of a period and awards prizes for closed periods. AddToTotals
 * adds each gain to a running total per board and period; Page and RankOf read those totals, or
 * sum the dated events for a window that has none. KeepTotals sets the day offset AddToTotals
 * works with, so it must run before points are added. AwardClosedPeriods looks for unawarded
 * windows, and Award fills each one's prize bands from the ranking and marks it as done.
 */
#include "domain/Leaderboards.h"

#include "core/Random.h"
#include "domain/Ledger.h"

#include <array>
#include <atomic>
#include <string>

namespace DevBackend::Leaderboards {

namespace {

// Totals per player in the window; shared by the page and the rank queries.
#define RANKED_TOTALS                                                                   \
  "WITH totals AS (SELECT e.user_key AS k, SUM(e.amount) AS xp FROM xp_events e "        \
  "WHERE e.at >= ?1 AND e.at < ?2 GROUP BY e.user_key), "                              \
  "ranked AS (SELECT t.k, t.xp FROM totals t JOIN users u ON u.key = t.k "             \
  "WHERE t.xp > 0 AND u.is_blocked = 0) "

// The marker row counts, not the prizes: a window in which nobody earned a prize is also done.
bool AlreadyAwarded(Db& db, Period period, const Window& window) {
  auto q = db.Sql("SELECT 1 FROM prize_awards WHERE filter = ? AND period_start = ?");
  q.Bind(PeriodName(period)).Bind(AwardKey(period, window));
  return q.Next();
}

}  // namespace

namespace {

// Shared by the whole process: KeepTotals stores the configured offset, AddToTotals reads it.
// Until then it is 330 minutes, or 5 hours 30.
std::atomic<int> dayOffset{330};

constexpr Period kPeriods[] = {Period::Daily, Period::Weekly, Period::Monthly, Period::AllTime};

// Where a window's totals are kept: the all-time board of today keeps one running
// total; a closed year is read from the points' history.
std::optional<int64_t> TotalsStart(Period period, const Window& window) {
  // The result is the period_start of the running totals. Start 0 gives the open all-time board a
  // single row per player, and nullopt sends the caller to the event history.
  if (period != Period::AllTime) return window.startMs;
  if (window.open) return 0;
  return std::nullopt;
}

// Both SELECTs of Page must list their columns in this order.
RankedRow RowOf(const Query& q, int64_t rank) {
  return {q.Int(0), q.Text(1), q.Int(2), q.Int(3), q.Text(4), q.Text(5), rank};
}

}  // namespace

std::vector<RankedRow> Page(Db& db, Period period, const Window& window, int64_t offset, int64_t limit) {
  std::vector<RankedRow> rows;
  if (auto start = TotalsStart(period, window)) {
    // Read in rank order straight from the index.
    auto q = db.Sql("SELECT t.user_key, u.id, u.coins, t.xp, u.name, u.photo FROM xp_totals t "
                    "JOIN users u ON u.key = t.user_key WHERE t.filter = ?1 AND t.period_start = ?2 "
                    "AND t.xp > 0 AND u.is_blocked = 0 ORDER BY t.xp DESC, t.user_key ASC LIMIT ?3 OFFSET ?4");
    // Ranks follow from the position: with offset 20 the first row is added while the list is
    // empty and gets 20 + 0 + 1 = 21.
    q.Bind(PeriodName(period)).Bind(*start).Bind(limit).Bind(offset);
    while (q.Next()) rows.push_back(RowOf(q, offset + static_cast<int64_t>(rows.size()) + 1));
    return rows;
  }
  // The filter and the tie order match those of the indexed query above, so both ways rank players
  // alike.
  auto q = db.Sql(RANKED_TOTALS
                  "SELECT r.k, u.id, u.coins, r.xp, u.name, u.photo FROM ranked r "
                  "JOIN users u ON u.key = r.k ORDER BY r.xp DESC, r.k ASC LIMIT ?3 OFFSET ?4");
  q.Bind(window.startMs).Bind(window.endMs).Bind(limit).Bind(offset);
  while (q.Next()) rows.push_back(RowOf(q, offset + static_cast<int64_t>(rows.size()) + 1));
  return rows;
}

RankedRow RankOf(Db& db, Period period, const Window& window, int64_t userKey) {
  auto start = TotalsStart(period, window);
  if (!start) {
    // The second count finds the players ahead by the tie rule of Page: more points, or equal
    // points and a lower key.
    auto q = db.Sql(RANKED_TOTALS
                    "SELECT u.id, u.coins, COALESCE((SELECT xp FROM ranked WHERE k = ?3), 0), "
                    "u.name, u.photo, "
                    "(SELECT COUNT(*) FROM ranked), "
                    "(SELECT COUNT(*) FROM ranked o, ranked m WHERE m.k = ?3 AND "
                    "(o.xp > m.xp OR (o.xp = m.xp AND o.k < m.k))), "
                    "EXISTS (SELECT 1 FROM ranked WHERE k = ?3) "
                    "FROM users u WHERE u.key = ?3");
    q.Bind(window.startMs).Bind(window.endMs).Bind(userKey);
    // An unknown user gives the default row, with key 0 and rank 0.
    if (!q.Next()) return {};
    bool ranked = q.Int(7) != 0;
    // Take players 4, 6 and 9 with 50, 30 and 30 points: 9 has two ahead and gets rank 3, while an
    // unranked player gets 3 + 1 = 4.
    return {userKey, q.Text(0), q.Int(1), q.Int(2), q.Text(3), q.Text(4),
            ranked ? q.Int(6) + 1 : q.Int(5) + 1};
  }
  // The left join keeps a player who has no total in this period; the points are then 0.
  auto me = db.Sql("SELECT u.id, u.coins, COALESCE(t.xp, 0), u.name, u.photo, u.is_blocked FROM users u "
                   "LEFT JOIN xp_totals t ON t.user_key = u.key AND t.filter = ?1 AND t.period_start = ?2 "
                   "WHERE u.key = ?3");
  me.Bind(PeriodName(period)).Bind(*start).Bind(userKey);
  if (!me.Next()) return {};
  RankedRow row{userKey, me.Text(0), me.Int(1), me.Int(2), me.Text(3), me.Text(4), 0};
  const bool ranked = row.xp > 0 && me.Int(5) == 0;
  // Counted from the index, less the blocked players among them (few, found by their own index).
  auto ahead = [&](bool behindMe) {
    // When the flag is set, just the players ahead of this one are counted; otherwise everyone
    // with positive points is.
    const std::string where = std::string(" WHERE t.filter = ?1 AND t.period_start = ?2 AND t.xp > 0") +
                              (behindMe ? " AND (t.xp > ?3 OR (t.xp = ?3 AND t.user_key < ?4))" : "");
    auto count = [&](const std::string& sql) {
      auto q = db.Sql(sql.c_str());
      q.Bind(PeriodName(period)).Bind(*start);
      // ?3 and ?4 occur in the statement just when the flag is set, so they are bound under the
      // same condition.
      if (behindMe) q.Bind(row.xp).Bind(userKey);
      return q.Next() ? q.Int(0) : 0;
    };
    return count("SELECT COUNT(*) FROM xp_totals t" + where) -
           count("SELECT COUNT(*) FROM users u JOIN xp_totals t ON t.user_key = u.key" + where +
                 " AND u.is_blocked = 1");
  };
  // With 120 totals ahead, 2 of them of blocked players, the rank is 120 - 2 + 1 = 119. For an
  // unranked player the count covers all ranked players, which places them after the last.
  row.rank = ahead(ranked) + 1;
  return row;
}

void AddToTotals(Db& db, int64_t userKey, int64_t amount, int64_t now) {
  // Loaded once, so all boards use the same offset for this gain.
  const int offset = dayOffset.load();
  for (Period period : kPeriods) {
    // The first gain of a period inserts the row and later ones add to it; a negative amount
    // lowers it. Dereferencing the start relies on the current all-time window being open, since a
    // closed one has no start.
    db.Sql("INSERT INTO xp_totals (filter, period_start, user_key, xp) VALUES (?1, ?2, ?3, ?4) "
           "ON CONFLICT (filter, period_start, user_key) DO UPDATE SET xp = xp_totals.xp + excluded.xp")
        .Bind(PeriodName(period))
        .Bind(*TotalsStart(period, CurrentWindow(period, now, offset)))
        .Bind(userKey)
        .Bind(amount)
        .Run();
  }
}

void KeepTotals(Db& db, int offsetMinutes) {
  // Stored before the check, as it is needed even when the totals are current, and the rebuild
  // below reads it through AddToTotals.
  dayOffset.store(offsetMinutes);
  {
    auto kept = db.Sql("SELECT value FROM config WHERE key = 'xp_totals_offset'");
    if (kept.Next() && kept.Text(0) == std::to_string(offsetMinutes)) return;
  }
  // Clearing, rebuilding and noting the new offset belong in one write: an offset noted without
  // finished totals would make the next start skip the rebuild.
  db.Write([&] {
    db.Sql("DELETE FROM xp_totals").Run();
    // The events are read into memory first, so the query has ended before the writes start. The
    // memory needed grows with the history.
    std::vector<std::array<int64_t, 3>> events;
    {
      auto q = db.Sql("SELECT user_key, amount, at FROM xp_events ORDER BY seq");
      while (q.Next()) events.push_back({q.Int(0), q.Int(1), q.Int(2)});
    }
    // Each event is replayed with its own time, not the present one, so it lands in the periods in
    // which it was earned.
    for (const auto& [key, amount, at] : events) AddToTotals(db, key, amount, at);
    db.Sql("DELETE FROM config WHERE key = 'xp_totals_offset'").Run();
    db.Sql("INSERT INTO config (key, value) VALUES ('xp_totals_offset', ?)").Bind(std::to_string(offsetMinutes)).Run();
  });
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
    // Bands count ranks from 1 and include both ends, while the offset counts from 0: ranks 4 to
    // 10 become offset 3 and limit 7. With fewer ranked players the page is shorter and the other
    // prizes are not created.
    auto rows = Page(db, period, window, band.from - 1, band.to - band.from + 1);
    for (const RankedRow& row : rows) {
      // This records the prize with its amount; the player's balance is not changed here.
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
  // Written even when no prize was created, so that an empty window is not looked at again.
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
  // Award checks the marker again inside the write, because another process may have awarded a
  // window since the check above.
  db.Write([&] {
    for (Period p : closing) Award(db, p, PreviousWindow(p, now, offsetMinutes), now);
  });
}

}  // namespace DevBackend::Leaderboards
