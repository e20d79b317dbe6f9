// ludo-sim: plays matches between two devices in lockstep, an automatic player on each side,
// and checks the rules that must hold after every move. Each match is a hosted contest:
// both devices report their results to a contest fake in the process, or with --api-root to
// a real backend over pinned HTTPS. The devices meet in a room in the process, or with
// --room on a real room server, each device its own connection, in real time or N times
// faster. Several matches may run side by side. The last line printed is a JSON summary;
// the game's log goes to standard error.
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/core.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "runtime/platform/Log.h"
#include "tools/ludo-sim/MatchPlay.h"
#ifdef LUDO_SIM_BACKEND
#include "backend/pinning/PinnedKey.h"
#endif
#ifdef LUDO_SIM_ROOM
#include "net/room/RoomAddress.h"
#endif

using Ludo::Sim::RunSettings;
using Ludo::Sim::Totals;

namespace {

// A usage error: one line, exit code 2.
int Usage(const std::string& message) {
    std::fprintf(stderr, "ludo-sim: %s\n", message.c_str());
    return 2;
}

#ifdef LUDO_SIM_BACKEND
// The folder of the devices' settings stores: one of the caller's (kept; made user-only when
// new), else a private temporary one removed at exit.
struct StoreFolder {
    std::string path;
    bool temporary = false;
    bool Make(const std::string& given) {
        if (!given.empty()) {
            std::error_code ec;
            // An existing folder keeps its permissions. mkdir creates a single level, so a path
            // whose parent does not exist fails here.
            if (!std::filesystem::is_directory(given, ec) && ::mkdir(given.c_str(), 0700) != 0) return false;
            path = given;
            return true;
        }
        // mkdtemp writes the chosen name over the X's in this very string, so the path is taken
        // from it after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "ludo-sim-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return false;
        path = pattern;
        temporary = true;
        return true;
    }
    // Runs on every return from main after the folder is made, usage errors included. The error
    // code overload keeps a failed removal from throwing out of the destructor.
    ~StoreFolder() {
        std::error_code ec;
        if (temporary) std::filesystem::remove_all(path, ec);
    }
};
#endif

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays Ludo Quorra matches between two simulated devices"};
    int matches = 10, concurrent = 1, speed = 0;
    std::uint64_t seed = 1;
    // Zero means no limit. The option itself accepts positive numbers only, so zero can come just
    // from this default.
    double startSeconds = 0;
    RunSettings run;
    std::string apiRoot, pin, clientKey, contestFile, tracePath, storeDir, roomUrl, roomAppId = "ludo-quorra", roomPin;
    app.add_option("--matches,-k", matches, "matches to play")->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "seed of the dice and the players");
    app.add_flag("--idle", run.idle, "the second device never touches the screen");
    app.add_option("--max-seconds", run.maxSeconds, "game seconds a match may last")->check(CLI::PositiveNumber);
    app.add_option("--concurrent", concurrent, "matches played side by side")->check(CLI::PositiveNumber);
    app.add_option("--start-seconds", startSeconds,
                   "starts no match after this many seconds of real time (the running ones play on)")
        ->check(CLI::PositiveNumber);
    app.add_option("--snapshot-dir", run.snapshotDir, "writes each device's final screen of every match there as a PNG")
        ->check(CLI::ExistingDirectory);
    app.add_option("--trace", tracePath,
                   "writes one JSON line per roll, move, capture, lost life, hand-over and decision of each device");
    auto* root = app.add_option("--api-root", apiRoot, "reports to the backend at this https:// root instead of the fake");
    auto* pinned = app.add_option("--pin", pin, "hex of the backend certificate's public key");
    // A secret: from the environment it stays out of the process list.
    auto* key = app.add_option("--client-key", clientKey, "the backend's client key (sent as \"secureKey\")")
                    ->envname("LUDO_SIM_CLIENT_KEY");
    auto* file = app.add_option("--contests", contestFile,
                                "the JSON lines of `ludo-backend contest create --json`, one contest per match");
    auto* stores = app.add_option("--store-dir", storeDir, "keeps each device's settings store there (made user-only)");
    root->needs(pinned, key, file);
    // The key is left out on purpose of this loop: its environment variable may be set while a run
    // uses the fake, and a value from there counts as given.
    for (auto* o : {pinned, file, stores}) o->needs(root);
#ifdef LUDO_SIM_ROOM
    auto* room = app.add_option("--room", roomUrl, "seats the devices on the room server at this ws:// or wss:// address");
    auto* roomApp = app.add_option("--room-app-id", roomAppId, "the application id the room server accepts");
    auto* roomPinned = app.add_option("--room-pin", roomPin, "wss://: hex of the room server certificate's public key");
    auto* paced = app.add_option("--speed", speed, "with --room: game time runs this many times faster than real time (1)")
                      ->check(CLI::PositiveNumber);
    for (auto* o : {roomApp, roomPinned, paced}) o->needs(room);
#endif
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for help also arrives here as an exception, with code 0. Every real parse error
        // becomes 2, because 1 is the result of a run that found problems.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // Masked wherever the game's log would show it.
    Runtime::Log::AddSecret(clientKey);
    // The default logger of spdlog writes to standard output, where it would mix with the report
    // lines and the summary.
    spdlog::set_default_logger(spdlog::stderr_color_mt("ludo-sim"));

#ifdef LUDO_SIM_BACKEND
    // Declared ahead of the threads, so the stores stay on disk until each match has read back its
    // outboxes.
    StoreFolder storeFolder;
#endif
    if (!apiRoot.empty()) {
#ifdef LUDO_SIM_BACKEND
        if (apiRoot.rfind("https://", 0) != 0) return Usage("--api-root must be an https:// address");
        // The root gets exactly one slash added if it has none at the end; the string is known not
        // to be empty here.
        if (apiRoot.back() != '/') apiRoot += '/';
        if (!Com::Zorvani::Pavrelo::PinnedKey::IsWellFormed(pin)) return Usage("--pin must be hex of whole bytes");
        if (clientKey.empty()) return Usage("--client-key is empty");
        std::string error;
        auto contests = Ludo::Sim::ReadContestFile(contestFile, error);
        if (!contests) return Usage("--contests " + error);
        // Match k uses contest k, so contests are not reused and any beyond the number of matches
        // stay unused.
        if (contests->size() < static_cast<std::size_t>(matches))
            return Usage(fmt::format("--contests holds {} contests, {} matches need one each", contests->size(), matches));
        // Made after the contest file has been checked, so a bad file does not leave a new folder
        // behind.
        if (!storeFolder.Make(storeDir)) return Usage("cannot make a folder for the devices' settings");
        run.contests = std::move(*contests);
        run.backend = {apiRoot, pin, clientKey};
        run.storeDir = storeFolder.path;
#else
        return Usage("this build has no backend client: --api-root is not available");
#endif
    }
#ifdef LUDO_SIM_ROOM
    if (!roomUrl.empty()) {
        Ludo::Net::RoomAddress address;
        if (!Ludo::Net::ParseRoomAddress(roomUrl, address)) return Usage("--room must be a ws:// or wss:// address with a port");
        if (!address.secure && !Ludo::Net::IsLoopbackHost(address.host))
            return Usage("--room: a ws:// address must name a loopback host; use wss:// elsewhere");
        if (!roomPin.empty() && !Com::Zorvani::Pavrelo::PinnedKey::IsWellFormed(roomPin))
            return Usage("--room-pin must be hex of whole bytes");
        run.room = Ludo::Sim::RoomServer{roomUrl, roomAppId, roomPin};
        // Speed 0 would let the lockstep run unheld while the room server relays in real time, so
        // a room without --speed gets 1.
        run.speed = speed > 0 ? speed : 1;
    }
#endif

    // Closes the file on an early return. The sink holds the bare pointer and is declared later,
    // so it is destroyed first.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(nullptr, &std::fclose);
    std::unique_ptr<Ludo::Sim::TraceSink> traceSink;
    if (!tracePath.empty()) {
        trace.reset(std::fopen(tracePath.c_str(), "w"));
        if (!trace) return Usage("--trace: cannot write " + tracePath);
        traceSink = std::make_unique<Ludo::Sim::TraceSink>(trace.get());
        run.trace = traceSink.get();
    }

    // Each thread takes the next match until none is left or the starting time is over.
    Totals totals;
    std::mutex totalsMutex;
    std::atomic<int> next = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto startOver = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(startSeconds));
    auto play = [&] {
        // Each thread adds up its own totals and takes the lock once at the end, so PlayMatch can
        // count without locking.
        Totals mine;
        for (;;) {
            // Tested before a number is taken, so a match that is not started does not appear in
            // the count of matches.
            if (startSeconds > 0 && std::chrono::steady_clock::now() >= startOver) break;
            // The atomic increment gives each number to one thread. The counter ends above the
            // number of matches when several threads find none left.
            const int k = next++;
            if (k >= matches) break;
            ++mine.matches;
            // Match 0 uses the given seed itself. With --seed 1, match 2 gets 2000007, the seed
            // its report lines show; passing that as --seed gives match 0 of a new run the same
            // seed.
            if (Ludo::Sim::PlayMatch(run, seed + static_cast<std::uint64_t>(k) * 1000003ULL, k, mine)) ++mine.finished;
        }
        std::lock_guard lock(totalsMutex);
        totals.Add(mine);
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the main thread plays too. With 4 side by side and 3 matches, two
    // threads are started and the main one is the third.
    for (int i = 1; i < std::min(concurrent, matches); ++i) threads.emplace_back(play);
    play();
    // Once all threads are joined, the totals are complete and can be read without the lock.
    for (auto& t : threads) t.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    run.trace = nullptr;
    // Buffered lines may fail to reach the disk only at closing, so the result is checked here.
    // Releasing the pointer first keeps the file from being closed a second time.
    if (trace && std::fclose(trace.release()) != 0) return Usage("--trace: cannot write " + tracePath);
    // Doubled braces print as single ones in fmt. The rates are taken over the wall time of the
    // whole run, so they grow with the matches played side by side.
    fmt::print("{{\"matches\":{},\"finished\":{},\"moves\":{},\"captures\":{},\"sixes\":{},\"violations\":{},"
               "\"decided\":{},\"wins\":{},\"losses\":{},\"cancelled\":{},\"uploads\":{},\"disagreements\":{},"
               "\"checks\":{},\"pending\":{},\"room_failures\":{},\"sim_frames_per_s\":{:.0f},\"contests_per_s\":{:.1f}}}\n",
               totals.matches, totals.finished, totals.moves, totals.captures, totals.sixes, totals.violations,
               totals.decided, totals.wins, totals.losses, totals.cancelled, totals.uploads, totals.disagreements,
               totals.checks, totals.pending, totals.roomFailures, wall > 0 ? totals.frames / wall : 0.0,
               wall > 0 ? totals.matches / wall : 0.0);
    // Violations, disagreements, waiting uploads and room failures decide the exit code. A match
    // that ran out of time does not: it shows as "finished" below "matches".
    return totals.violations == 0 && totals.disagreements == 0 && totals.pending == 0 && totals.roomFailures == 0 ? 0 : 1;
}
