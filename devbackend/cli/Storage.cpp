/*
 * Opens the configured database and makes it ready for use: schema first, then the leaderboard
 * totals. PostgreSQL wins when both storages are set, and the data folder is then left untouched.
 */
#include "cli/Commands.h"
#include "domain/Leaderboards.h"
#include "storage/Schema.h"

#include <filesystem>

namespace DevBackend {

std::unique_ptr<Db> OpenStorage(const Settings& settings) {
  namespace fs = std::filesystem;
  if (!settings.postgres.empty()) {
    auto db = Db::Open(settings.postgres);
    MigrateSchema(*db);
    Leaderboards::KeepTotals(*db, settings.dayOffsetMinutes);
    return db;
  }
  // Permissions are set only on a folder created here; an existing one keeps its own.
  if (!fs::exists(settings.dataDir)) {
    fs::create_directories(settings.dataDir);
    // The database holds accounts and balances: readable by its owner only.
    fs::permissions(settings.dataDir, fs::perms::owner_all, fs::perm_options::replace);
  }
  auto db = Db::Open(settings.DatabasePath().string());
  MigrateSchema(*db);
  Leaderboards::KeepTotals(*db, settings.dayOffsetMinutes);
  return db;
}

}  // namespace DevBackend
