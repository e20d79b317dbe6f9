#pragma once
// Rankings by experience points earned in a period, and the prizes paid to the
// ranks of a closed period.
#include "domain/Periods.h"
#include "storage/Db.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DevBackend {

struct RankedRow {
  int64_t key = 0;
  std::string id;
  int64_t coins = 0;
  int64_t xp = 0;
  std::string name;
  std::string photo;
  int64_t rank = 0;
};

struct PrizeBand {
  std::string id;
  int64_t from = 0;
  int64_t to = 0;
  int64_t gamerCash = 0;
};

namespace Leaderboards {

// Rows `offset` .. `offset + limit - 1` of the ranking (ranks count from 1).
// Only players with positive XP in the window and not blocked are ranked;
// equal XP ranks the older account first.
std::vector<RankedRow> Page(Db& db, Period period, const Window& window, int64_t offset, int64_t limit);

// The player's own row; unranked players get rank = ranked players + 1 and 0 XP.
RankedRow RankOf(Db& db, Period period, const Window& window, int64_t userKey);

// Points are kept per board and period as they are earned (AddToTotals), in the
// periods of this process's day offset. Called when storage opens: the totals are
// rebuilt from the points' history when they were kept at another offset.
void KeepTotals(Db& db, int offsetMinutes);
void AddToTotals(Db& db, int64_t userKey, int64_t amount, int64_t now);

std::vector<PrizeBand> Bands(Db& db, Period period);

// Pays the prize bands of a closed window once (inside a write): returns the
// number of prizes created, or nullopt when the window was paid before.
std::optional<int> Award(Db& db, Period period, const Window& window, int64_t now);

// Pays the last closed daily, weekly, monthly and all-time boards if nobody has yet.
void AwardClosedPeriods(Db& db, int64_t now, int offsetMinutes);

}  // namespace Leaderboards
}  // namespace DevBackend
