// The leaderboards with many players: 100,000 accounts with points this month in a SQLite
// database in a temporary folder, then the first page of 30 and a player's own rank, as
// the game asks for them when a board opens.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "core/Clock.h"
#include "domain/Accounts.h"
#include "domain/Leaderboards.h"
#include "storage/Db.h"
#include "storage/Schema.h"

namespace {

using namespace DevBackend;
namespace fs = std::filesystem;

constexpr int kPlayers = 100'000;
// KeepTotals and CurrentWindow must be given the same offset, or the totals kept and the windows
// asked for would not line up.
constexpr int kOffset = 330;

struct Board {
    fs::path folder;
    std::unique_ptr<Db> db;
    // Read once and used both for the filled rows and for the windows of the benchmarks, so a long
    // run does not drift away from its own data.
    int64_t now = NowMs();

    Board() {
        // The process id keeps two runs at the same time out of each other's folder. Anything left
        // under that name is removed before the fill.
        folder = fs::temp_directory_path() / ("ludo-leaderboard-bench-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        db = Db::Open((folder / "bench.sqlite3").string());
        MigrateSchema(*db);
        Leaderboards::KeepTotals(*db, kOffset);
        // The fixed seed repeats the same draws on each run. Every player gets three matches of 10
        // or 50 points, dated zero, one or two hours back, so totals lie between 30 and 150 and
        // many players are tied.
        std::mt19937 random(7);
        db->Write([&] {
            for (int i = 0; i < kPlayers; ++i) {
                db->Sql("INSERT INTO users (id, name, photo, referral_code, created_at, updated_at) "
                        "VALUES (?, ?, '3', ?, ?, ?)")
                    .Bind("u" + std::to_string(i))
                    .Bind("Player " + std::to_string(i))
                    .Bind("R" + std::to_string(1'000'000'000 + i))
                    .Bind(now)
                    .Bind(now)
                    .Run();
                // Must be read straight after the insert, before AddXp writes to the same
                // database. AddXp takes this numeric key, not the text id.
                const int64_t key = db->LastRowId();
                // A few matches each, in the last hours.
                for (int m = 0; m < 3; ++m)
                    Accounts::AddXp(*db, key, random() % 2 ? 50 : 10, now - int64_t(random() % 3) * 3'600'000);
            }
        });
    }
    ~Board() {
        // The database is closed first, so that the file is no longer in use when it is copied and
        // the folder deleted.
        db.reset();
        // LUDO_BENCH_KEEP_DB=FILE keeps the filled database there, to serve it over HTTPS.
        if (const char* keep = std::getenv("LUDO_BENCH_KEEP_DB"))
            fs::copy_file(folder / "bench.sqlite3", keep, fs::copy_options::overwrite_existing);
        fs::remove_all(folder);
    }
};

Board& Shared() {
    // Built on first use and shared by all the benchmarks, so the slow fill happens once and
    // outside the timed loops. It is destroyed at program exit, which is when the copy is made.
    static Board board;
    return board;
}

void BM_FirstPage(benchmark::State& state) {
    Board& b = Shared();
    const Period period = Period(state.range(0));
    // Worked out before the loop, so that only the page query is timed.
    const Window window = CurrentWindow(period, b.now, kOffset);
    for (auto _ : state) benchmark::DoNotOptimize(Leaderboards::Page(*b.db, period, window, 0, 30));
}
// The period travels as a plain integer argument and is cast back inside the benchmark.
BENCHMARK(BM_FirstPage)->Arg(int(Period::Daily))->Arg(int(Period::AllTime))->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LaterPage(benchmark::State& state) {
    Board& b = Shared();
    const Window window = CurrentWindow(Period::Monthly, b.now, kOffset);
    // The start is 30 + 50 x 100 = 5030: past the first page of 30 and a hundred further pages of
    // 50. It shows what a deep page costs compared with the first.
    for (auto _ : state) benchmark::DoNotOptimize(Leaderboards::Page(*b.db, Period::Monthly, window, 30 + 50 * 100, 50));
}
BENCHMARK(BM_LaterPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OwnRank(benchmark::State& state) {
    Board& b = Shared();
    const Window window = CurrentWindow(Period::Monthly, b.now, kOffset);
    int64_t key = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Leaderboards::RankOf(*b.db, Period::Monthly, window, key));
        key = key % kPlayers + 7919;
    }
}
BENCHMARK(BM_OwnRank)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
