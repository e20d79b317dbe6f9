/*
 * Creates the backend's tables and carries a database of an earlier step up to the current one.
 * The table definitions are constant scripts, one per step, written in SQLite's dialect and passed
 * through the engine's Ddl before they run. MigrateSchema reads the stored version, runs the
 * scripts above it in order and stores the new number, all in one transaction. A new database also
 * gets its first rows from the constant tables here, which Seed copies in right after Step 1. A
 * script that has been applied is not run again, so a change to the schema belongs in a new step
 * and not in an old script.
 */
#include "storage/Schema.h"

#include "core/Clock.h"

namespace DevBackend {

namespace {

// Step 1: the whole first schema. Money columns may not go below zero.
constexpr const char* Step1 = R"SQL(
CREATE TABLE users (
  key INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  email TEXT NOT NULL DEFAULT '',
  photo TEXT NOT NULL DEFAULT '1',
  gender TEXT NOT NULL DEFAULT '',
  coins INTEGER NOT NULL DEFAULT 0 CHECK (coins >= 0),
  gamer_cash INTEGER NOT NULL DEFAULT 0 CHECK (gamer_cash >= 0),
  wins INTEGER NOT NULL DEFAULT 0,
  losses INTEGER NOT NULL DEFAULT 0,
  captured INTEGER NOT NULL DEFAULT 0,
  xp INTEGER NOT NULL DEFAULT 0,
  referral_code TEXT NOT NULL UNIQUE,
  referred_by INTEGER REFERENCES users(key),
  referral_count INTEGER NOT NULL DEFAULT 0,
  is_blocked INTEGER NOT NULL DEFAULT 0,
  is_admin INTEGER NOT NULL DEFAULT 0,
  spin_day INTEGER NOT NULL DEFAULT -1,
  free_spins_used INTEGER NOT NULL DEFAULT 0,
  ad_spins_used INTEGER NOT NULL DEFAULT 0,
  spin_count INTEGER NOT NULL DEFAULT 0,
  spin_at INTEGER,
  spin_segment INTEGER,
  spin_segment_used INTEGER NOT NULL DEFAULT 0,
  double_prize INTEGER NOT NULL DEFAULT 0,
  ads_day INTEGER NOT NULL DEFAULT -1,
  ads_used INTEGER NOT NULL DEFAULT 0,
  ads_count INTEGER NOT NULL DEFAULT 0,
  ads_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  version INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE transactions (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  user_key INTEGER NOT NULL REFERENCES users(key),
  type INTEGER NOT NULL,
  coin_type INTEGER NOT NULL,
  amount INTEGER NOT NULL,
  status TEXT NOT NULL,
  spin_counter INTEGER,
  created_at INTEGER NOT NULL
);
CREATE INDEX transactions_by_user ON transactions(user_key, type, seq);

CREATE TABLE xp_events (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  user_key INTEGER NOT NULL REFERENCES users(key),
  amount INTEGER NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX xp_events_by_time ON xp_events(at, user_key);

CREATE TABLE devices (
  user_key INTEGER NOT NULL REFERENCES users(key),
  device_id TEXT NOT NULL,
  device_type TEXT NOT NULL,
  device_token TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (user_key, device_id)
);

CREATE TABLE matches (
  id TEXT PRIMARY KEY,
  user_key INTEGER NOT NULL REFERENCES users(key),
  room_code TEXT NOT NULL,
  stake INTEGER NOT NULL,
  state TEXT NOT NULL CHECK (state IN ('open', 'won', 'lost', 'cancelled')),
  created_at INTEGER NOT NULL,
  settled_at INTEGER
);

CREATE TABLE contests (
  id TEXT PRIMARY KEY,
  room_name TEXT NOT NULL UNIQUE,
  entry_fee INTEGER NOT NULL,
  winning_amount INTEGER NOT NULL,
  lock_seconds INTEGER NOT NULL,
  player_a INTEGER NOT NULL REFERENCES users(key),
  player_b INTEGER NOT NULL REFERENCES users(key),
  state TEXT NOT NULL CHECK (state IN ('open', 'decided', 'disputed', 'cancelled')),
  winner INTEGER REFERENCES users(key),
  decided_by TEXT,
  created_at INTEGER NOT NULL,
  decided_at INTEGER,
  CHECK (player_a <> player_b)
);

CREATE TABLE contest_uploads (
  contest_id TEXT NOT NULL REFERENCES contests(id),
  user_key INTEGER NOT NULL REFERENCES users(key),
  result INTEGER NOT NULL,
  reason TEXT NOT NULL,
  reply TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (contest_id, user_key)
) WITHOUT ROWID;

CREATE TABLE contest_timeouts (
  contest_id TEXT NOT NULL REFERENCES contests(id),
  user_key INTEGER NOT NULL REFERENCES users(key),
  at INTEGER NOT NULL
);

CREATE TABLE voucher_products (
  sku TEXT PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  position INTEGER NOT NULL,
  name TEXT NOT NULL,
  description TEXT NOT NULL,
  amount TEXT NOT NULL,
  denominations TEXT NOT NULL,
  logo TEXT NOT NULL,
  category_type INTEGER NOT NULL,
  manual INTEGER NOT NULL
);

CREATE TABLE voucher_orders (
  id TEXT PRIMARY KEY,
  refno TEXT NOT NULL UNIQUE,
  user_key INTEGER NOT NULL REFERENCES users(key),
  sku TEXT NOT NULL REFERENCES voucher_products(sku),
  price INTEGER NOT NULL,
  qty INTEGER NOT NULL,
  total INTEGER NOT NULL,
  email TEXT NOT NULL,
  mobile TEXT NOT NULL,
  state TEXT NOT NULL CHECK (state IN ('Success', 'Pending', 'Failed')),
  transaction_id TEXT NOT NULL REFERENCES transactions(id),
  created_at INTEGER NOT NULL,
  settled_at INTEGER
);

CREATE TABLE prize_bands (
  filter TEXT NOT NULL,
  position INTEGER NOT NULL,
  id TEXT NOT NULL UNIQUE,
  rank_from INTEGER NOT NULL,
  rank_to INTEGER NOT NULL,
  gamer_cash INTEGER NOT NULL,
  PRIMARY KEY (filter, position)
);

CREATE TABLE prizes (
  id TEXT PRIMARY KEY,
  user_key INTEGER NOT NULL REFERENCES users(key),
  filter TEXT NOT NULL,
  period_start INTEGER NOT NULL,
  rank INTEGER NOT NULL,
  amount INTEGER NOT NULL,
  reward_type INTEGER NOT NULL,
  awarded_at INTEGER NOT NULL,
  claimed_at INTEGER,
  claim_transaction TEXT REFERENCES transactions(id),
  UNIQUE (filter, period_start, user_key)
);
CREATE INDEX prizes_by_user ON prizes(user_key, claimed_at);

CREATE TABLE prize_awards (
  filter TEXT NOT NULL,
  period_start INTEGER NOT NULL,
  awarded_at INTEGER NOT NULL,
  PRIMARY KEY (filter, period_start)
);

CREATE TABLE config (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)SQL";

// Step 2: each player's points per board and period, kept as they are earned, so that a
// board is read in rank order from an index instead of summed from every event.
constexpr const char* Step2 = R"SQL(
CREATE TABLE xp_totals (
  filter TEXT NOT NULL,
  period_start INTEGER NOT NULL,
  user_key INTEGER NOT NULL REFERENCES users(key),
  xp INTEGER NOT NULL,
  PRIMARY KEY (filter, period_start, user_key)
);
CREATE INDEX xp_totals_by_rank ON xp_totals(filter, period_start, xp DESC, user_key);
CREATE INDEX users_blocked ON users(is_blocked);
)SQL";

// Step 3: fair play. The room server's records of contest rooms, kept with their contest; a
// disputed contest's wait for them and how its verdict was reached; the pairs of store-mode
// registrations of one room; the guest accounts made per address and day.
constexpr const char* Step3 = R"SQL(
ALTER TABLE contests ADD COLUMN evidence_until INTEGER;
ALTER TABLE contests ADD COLUMN verdict_note TEXT;
CREATE TABLE room_records (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  contest_id TEXT NOT NULL REFERENCES contests(id),
  closing_hash TEXT NOT NULL UNIQUE,
  signer TEXT NOT NULL,
  opened_at INTEGER NOT NULL,
  entries INTEGER NOT NULL,
  body TEXT NOT NULL,
  received_at INTEGER NOT NULL
);
CREATE INDEX room_records_by_contest ON room_records(contest_id, opened_at);
ALTER TABLE matches ADD COLUMN partner TEXT;
CREATE INDEX matches_by_room ON matches(room_code, stake, state);
CREATE TABLE guest_signins (
  address TEXT NOT NULL,
  day INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (address, day)
);
)SQL";

// Step 4: the backend's own matchmaking. Players wait for an opponent in seats (the quick
// match's queue, or a friends room's code); a pairing makes a contest whose two stakes the
// ledger holds (stakes_held) until its verdict pays them out (paid_at). One waiting seat per
// player; a friends code names one seat for good.
constexpr const char* Step4 = R"SQL(
ALTER TABLE contests ADD COLUMN stakes_held INTEGER NOT NULL DEFAULT 0 CHECK (stakes_held >= 0);
ALTER TABLE contests ADD COLUMN paid_at INTEGER;
CREATE INDEX contests_by_player_a ON contests(player_a, state);
CREATE INDEX contests_by_player_b ON contests(player_b, state);
CREATE TABLE match_seats (
  id TEXT PRIMARY KEY,
  user_key INTEGER NOT NULL REFERENCES users(key),
  kind TEXT NOT NULL CHECK (kind IN ('quick', 'friends')),
  stake INTEGER NOT NULL CHECK (stake > 0),
  code TEXT UNIQUE,
  state TEXT NOT NULL CHECK (state IN ('waiting', 'paired', 'left', 'expired')),
  contest_id TEXT REFERENCES contests(id),
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  ended_at INTEGER
);
CREATE UNIQUE INDEX match_seats_one_waiting ON match_seats(user_key) WHERE state = 'waiting';
CREATE INDEX match_seats_queue ON match_seats(state, kind, stake, created_at);
CREATE INDEX match_seats_expiry ON match_seats(state, expires_at);
CREATE INDEX match_seats_by_contest ON match_seats(contest_id);
CREATE INDEX match_seats_by_user ON match_seats(user_key, state);
CREATE TABLE code_misses (
  user_key INTEGER NOT NULL REFERENCES users(key),
  hour INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (user_key, hour)
);
)SQL";

// One voucher of the catalogue. Seed writes it as a row of voucher_products and derives the id,
// position and amount columns, which have no field here.
struct Product {
  // Primary key of voucher_products, and what voucher_orders refers to; a repeated value would
  // make the seeding fail.
  const char* sku;
  const char* name;
  const char* description;
  // A JSON array of strings, stored as text just as it stands. Nothing here parses it, so a
  // mistake in it would not show at seeding.
  const char* denominations;
  // Also the source of the product's id: "quillmart" gives "prd-quillmart". The id column is
  // UNIQUE, so two products cannot share a logo.
  const char* logo;
  int category;
  bool manual;  // fulfilled by hand: orders stay pending until settled
};

// The order of the entries becomes the position column, from 0 for Quillmart to 3 for Fuel Plus.
// They are read only when a database is first created; an edit here does not reach a database that
// exists already.
constexpr Product Products[] = {
    {"QMART-GV", "Quillmart", "Groceries and household goods at any Quillmart store.",
     R"(["100","250","500"])", "quillmart", 1, false},
    {"BOOKH-GV", "Bookhaven", "Books, stationery and e-books.", R"(["50","100","200"])",
     "bookhaven", 2, false},
    {"TUNEB-GV", "Tunebox", "Three, six or twelve months of music streaming.",
     R"(["150","300","600"])", "tunebox", 3, false},
    {"FUELP-GV", "Fuel Plus", "Fuel at Fuel Plus stations; issued by hand within a day.",
     R"(["200","500","1000"])", "fuelplus", 4, true},
};

// A run of neighbouring ranks on one board that shares one prize amount.
struct Band {
  // The board's name; prize_bands uses it together with the position as its primary key.
  const char* filter;
  // Both ends belong to the band: 1, 1 is the first rank alone, and 4, 10 covers the seven ranks
  // from 4 to 10.
  int from, to, gamerCash;
};

// Within each board the bands start at rank 1 and follow on without gap or overlap, down to rank
// 10 for daily, 20 for weekly, 50 for monthly and 100 for allTime. The table's constraints do not
// check this, so an edit has to keep it. Like the products, they reach a database only when it is
// created.
constexpr Band Bands[] = {
    {"daily", 1, 1, 100},    {"daily", 2, 2, 50},     {"daily", 3, 3, 25},
    {"daily", 4, 10, 10},    {"weekly", 1, 1, 500},   {"weekly", 2, 2, 250},
    {"weekly", 3, 3, 100},   {"weekly", 4, 20, 25},   {"monthly", 1, 1, 2000},
    {"monthly", 2, 2, 1000}, {"monthly", 3, 3, 500},  {"monthly", 4, 50, 50},
    {"allTime", 1, 1, 5000}, {"allTime", 2, 2, 2500}, {"allTime", 3, 3, 1000},
    {"allTime", 4, 100, 100},
};

constexpr const char* LeaderboardRules =
    "Every match won earns 50 XP and every match lost 10 XP./n"
    "Players are ranked by the XP earned in the period; equal XP ranks the earlier player first./n"
    "Daily boards close at midnight, weekly boards on Sunday night, monthly boards on the last day "
    "of the month./n"
    "Prizes in Dizud Eroz are paid to the ranks of the prize table when a board closes./n"
    "Prizes must be claimed from the prize list; blocked accounts are not ranked.";

// Needs the tables of Step 1 and runs in the same transaction that creates them. The inserts are
// plain ones, so a second run would break on the primary keys; the caller's check for version 0
// prevents that.
void Seed(Db& db) {
  int position = 0;
  for (const Product& p : Products) {
    // Bind takes no index, so the calls must stay in the order of the columns named here. The
    // first product gets the id "prd-quillmart", position 0 and the amount "Quillmart gift
    // voucher".
    db.Sql("INSERT INTO voucher_products (sku, id, position, name, description, amount, "
           "denominations, logo, category_type, manual) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(p.sku)
        .Bind(std::string("prd-") + p.logo)
        .Bind(position++)
        .Bind(p.name)
        .Bind(p.description)
        .Bind(std::string(p.name) + " gift voucher")
        .Bind(p.denominations)
        .Bind(p.logo)
        .Bind(p.category)
        .Bind(p.manual)
        .Run();
  }
  // Starts again at 0 for the bands but is not reset between boards: daily takes 0 to 3, weekly 4
  // to 7, monthly 8 to 11 and allTime 12 to 15. Within one board the positions still rise with the
  // rank.
  position = 0;
  for (const Band& b : Bands) {
    // The id joins board and position, so the first weekly band is "band-weekly-4". It stays
    // unique because no position is used twice.
    db.Sql("INSERT INTO prize_bands (filter, position, id, rank_from, rank_to, gamer_cash) "
           "VALUES (?, ?, ?, ?, ?, ?)")
        .Bind(b.filter)
        .Bind(position)
        .Bind(std::string("band-") + b.filter + "-" + std::to_string(position))
        .Bind(b.from)
        .Bind(b.to)
        .Bind(b.gamerCash)
        .Run();
    // Raised only after the row is written, since the row uses the same value twice, in its own
    // column and inside the id.
    ++position;
  }
  // The text is copied into the database at creation; changing the constant later leaves existing
  // databases with the text they have.
  db.Sql("INSERT INTO config (key, value) VALUES ('leaderboard_rules', ?)")
      .Bind(LeaderboardRules)
      .Run();
  // The moment the database was seeded; later migrations leave it as it is.
  db.Sql("INSERT INTO config (key, value) VALUES ('created_at', ?)").Bind(NowMs()).Run();
}

}  // namespace

// A new database counts as version 0 and gets every step and the seed rows; one at version 2 gets
// Steps 3 and 4 only; one already at SchemaVersion is left unchanged.
void MigrateSchema(Db& db) {
  // Taken before the version is read. Otherwise two processes could both read 0 and both try to
  // create the tables.
  db.SchemaLock(true);  // several processes may start at once on one shared database
  // Steps, seed rows and version number are committed together. If one of them fails, the database
  // keeps its old schema and its old number, and the next start begins from there.
  db.Write([&] {
    // Read inside the write, so that a body that is run again after a conflict decides from the
    // current number and not from a stale one.
    int64_t version = db.SchemaVersion();
    // Only a higher number is refused: 5 against a SchemaVersion of 4 throws before anything is
    // changed, while 4 passes and finds nothing to do.
    if (version > SchemaVersion)
      throw DbError("the database was written by a newer ludo-backend (schema " +
                    std::to_string(version) + ")");
    // SQLite reports user_version 0 for a file that never had one set, which is how a new database
    // is told from an old one.
    if (version < 1) {
      // Ddl returns a temporary string; it lives until the end of this statement, so the pointer
      // stays valid for the whole of Exec.
      db.Exec(db.Ddl(Step1).c_str());
      // The rows are written against the tables as Step 1 leaves them. A later step that alters
      // these tables will therefore meet seeded rows even in a new database.
      Seed(db);
    }
    if (version < 2) db.Exec(db.Ddl(Step2).c_str());  // filled by Leaderboards::KeepTotals
    // The columns added to contests and matches allow NULL and have no default, so rows from
    // before this step hold NULL in them.
    if (version < 3) db.Exec(db.Ddl(Step3).c_str());
    // Contests from before this step get stakes_held 0 through the column's default, and so count
    // as holding no stakes; their paid_at is NULL.
    if (version < 4) db.Exec(db.Ddl(Step4).c_str());
    // Later steps go here, each guarded by `version < N`.
    if (version < SchemaVersion) db.SetSchemaVersion(SchemaVersion);
  });
  // Released after the commit, so a process that waited for the lock reads the new version and has
  // no step left to run.
  db.SchemaLock(false);
}

}  // namespace DevBackend
