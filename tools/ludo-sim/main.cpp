// ludo-sim: plays matches between two devices in lockstep on the virtual clock, an
// automatic player on each side, and checks the rules that must hold after every move.
// Each match is a hosted contest: both devices report their results to a contest fake in
// the process, or with --api-root to a real backend over pinned HTTPS. The last line
// printed is a JSON summary; the game's log goes to standard error.
#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/core.h>
#include <nlohmann/json.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "engine/Marker.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "scenes/testing/MatchDevices.h"
#include "app/autoplay/AutoPlayer.h"
#include "tools/ludo-sim/BoardModel.h"
#include "tools/ludo-sim/ContestFile.h"
#include "tools/ludo-sim/RecordingBackend.h"
#include "tools/ludo-sim/Seating.h"
#ifdef LUDO_SIM_BACKEND
#include "backend/pinning/PinnedKey.h"
#include "tools/ludo-sim/BackendDevice.h"
#include "tools/ludo-sim/RealTimePacer.h"
#else
namespace Ludo::Sim {
class RealTimePacer;
}
#endif
#ifdef LUDO_SIM_SNAPSHOTS
#include "render/SceneRenderer.h"
#endif

using namespace Com::Zorvani::Pavrelo;
using Com::Zorvani::Pavrelo::Testing::MatchDevices;
using Ludo::Sim::AutoPlayer;
using Ludo::Sim::ContestRecord;
using Ludo::Sim::RecordingBackend;

namespace {

struct Totals {
    long matches = 0, finished = 0, moves = 0, captures = 0, sixes = 0, violations = 0, frames = 0;
    long decided = 0, wins = 0, losses = 0, cancelled = 0, uploads = 0, disagreements = 0;
};

// The panel a verdict names: 1 won, 2 lost, 3 cancelled.
bool PanelMatchesVerdict(const Testing::RecordingPanels& p, int verdict) {
    switch (verdict) {
        case 1: return p.result == "Win";
        case 2: return p.result == "Loss" || p.result == "MoveExhausted";
        case 3: return p.abandoned;
        default: return false;
    }
}

using Recorded = std::array<std::unique_ptr<RecordingBackend>, 2>;

// After the match: both devices' uploads answered, and what each shows against the verdict.
void TallyContest(MatchDevices& m, const Recorded& backend, std::uint64_t seed, int number, Totals& totals) {
    m.Devices().StepUntil([&] { return backend[0]->Verdict() && backend[1]->Verdict(); }, 60);
    m.Step(2);
    const int verdict[2] = {backend[0]->Verdict(), backend[1]->Verdict()};
    totals.uploads += backend[0]->Uploads() + backend[1]->Uploads();
    if (verdict[0] == 3 || verdict[1] == 3) ++totals.cancelled;
    else if (verdict[0] + verdict[1] == 3 && verdict[0] * verdict[1] == 2) ++totals.decided;  // one won, one lost
    int wins = 0, losses = 0;
    bool differs = false;
    for (int d = 0; d < 2; ++d) {
        const Testing::RecordingPanels& p = m.Panels(d);
        if (p.result == "Win") ++wins;
        else if (p.result == "Loss" || p.result == "MoveExhausted") ++losses;
        differs |= !PanelMatchesVerdict(p, verdict[d]);
    }
    totals.wins += wins;
    totals.losses += losses;
    if (wins == 2 || losses == 2 || differs) {
        ++totals.disagreements;
        fmt::print("disagreement: seed {} match {}: panels {} / {}, verdicts {} / {}\n", seed, number, m.Panels(0).result,
                   m.Panels(1).result, verdict[0], verdict[1]);
    }
}

struct MoveSeen {
    int player, token, dice;
};

// Each device's screen as a PNG in `dir` ("match<k>-device<d>.png"); false when it cannot.
bool Snapshot(MatchDevices& m, const std::string& dir, int number) {
#ifdef LUDO_SIM_SNAPSHOTS
    bool ok = true;
    for (int d = 0; d < 2; ++d)
        m.Run(d, [&] {
            auto renderer = Render::SceneRenderer::CreateHeadless(0.5f);
            if (!renderer) {
                ok = false;
                return;
            }
            renderer->Draw(Runtime::World::Current());
            ok &= renderer->SavePng(fmt::format("{}/match{}-device{}.png", dir, number, d));
        });
    return ok;
#else
    (void)m, (void)dir, (void)number;
    return false;
#endif
}

std::string snapshotDir;

// --trace: one JSON line per roll, move, capture, lost life, hand-over and decision, as each
// device saw it.
std::FILE* traceFile = nullptr;

void TraceLine(nlohmann::ordered_json line) {
    if (!traceFile) return;
    const std::string text = line.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), traceFile);
}

void TraceDevice(GameController& gc, int match, int device) {
    if (!traceFile) return;
    auto base = [match, device](const char* event, bool own, int turn, int lives) {
        return nlohmann::ordered_json{{"match", match}, {"device", device}, {"turn", turn}, {"event", event},
                                      {"player", own ? "self" : "opponent"}, {"lives", lives}};
    };
    gc.onPlay = [base](const PlayEntry& e) {
        nlohmann::ordered_json line = base(PlayEntry::Name(e.kind), e.own, e.turn, e.livesLeft);
        line["dice"] = e.dice ? nlohmann::ordered_json(e.dice) : nlohmann::ordered_json();
        line["token"] = e.token.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(e.token);
        const bool move = e.kind == PlayEntry::Kind::Move;
        line["from"] = move ? nlohmann::ordered_json(e.from) : nlohmann::ordered_json();
        line["to"] = move ? nlohmann::ordered_json(e.to) : nlohmann::ordered_json();
        line["captured"] = e.captured.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(e.captured);
        TraceLine(std::move(line));
    };
    auto decided = [base, &gc](const char* result, bool exhausted, const std::string& reason) {
        nlohmann::ordered_json line = base("decision", true, gc.turnNumber, gc.RemainingChances);
        line["result"] = result;
        line["reason"] = reason;
        line["exhausted"] = exhausted;
        TraceLine(std::move(line));
    };
    gc.onWinReported = [decided](const std::string& reason) { decided("win", false, reason); };
    gc.onLossReported = [decided](bool exhausted, const std::string& reason) { decided("loss", exhausted, reason); };
}

// Where the matches report: the fake when `contests` is empty, else the real backend.
struct Reporting {
    std::vector<ContestRecord> contests;
#ifdef LUDO_SIM_BACKEND
    Ludo::Sim::BackendOptions backend;
#endif
    std::string storeDir;  // each device's settings store of each match
};
Reporting reporting;

// The contest of match `number`.
ContestRecord ContestOf(int number) {
    return reporting.contests.empty() ? Ludo::Sim::FakeContestRecord(number)
                                      : reporting.contests[static_cast<std::size_t>(number)];
}

// Each device's backend, wrapped for the tally.
void ConnectDevices(MatchDevices& m, int number, Testing::FakeContest& fake, Ludo::Sim::RealTimePacer* pacer,
                    Recorded& recorded) {
    if (reporting.contests.empty()) {
        for (int d = 0; d < 2; ++d) recorded[d] = std::make_unique<RecordingBackend>(fake.Device(d));
        m.PlayHosted(*recorded[0], *recorded[1]);
        return;
    }
#ifdef LUDO_SIM_BACKEND
    for (int d = 0; d < 2; ++d)
        m.Run(d, [&, d] {
            const std::string store = fmt::format("{}/match{}-device{}.json", reporting.storeDir, number, d);
            recorded[d] = std::make_unique<RecordingBackend>(Ludo::Sim::ConnectDevice(reporting.backend, store));
            pacer->Watch(d);
        });
    m.PlayHosted(*recorded[0], *recorded[1]);
#else
    (void)pacer;
#endif
}

// Plays one match; returns whether it came to an end within the time allowed.
bool PlayMatch(std::uint64_t seed, int number, bool idle, double maxSeconds, Totals& totals) {
    AutoPlayer players[2] = {AutoPlayer(seed * 7 + 1, false), AutoPlayer(seed * 7 + 2, idle)};
    // What the devices call into outlives them.
#ifdef LUDO_SIM_BACKEND
    Ludo::Sim::RealTimePacer pacer;
    Ludo::Sim::RealTimePacer* pacerOfDevices = &pacer;
#else
    Ludo::Sim::RealTimePacer* pacerOfDevices = nullptr;
#endif
    Testing::FakeContest fake;
    Recorded recorded;
    const ContestRecord contest = ContestOf(number);
    MatchDevices m(seed, [&](int d) { Ludo::Sim::SeatDevice(contest, d); });
    ConnectDevices(m, number, fake, pacerOfDevices, recorded);
    for (int d = 0; d < 2; ++d) m.Run(d, [&, d] { TraceDevice(m.Controller(d), number, d); });
    // Each player looks at its screen at the start of every frame of its device.
    for (int d = 0; d < 2; ++d) {
        m.Run(d, [&, d] {
            Runtime::World::Current().AddHook(Runtime::FrameStage::Input, [&, d] {
                players[d].Frame(m.Controller(d), Runtime::World::Current().GetClock().Time());
            });
        });
    }
    std::vector<MoveSeen> log;
    // Moves are announced to the other device; in lockstep their arrival order is the
    // order they were made in.
    for (int d = 0; d < 2; ++d) {
        m.Room().Player(d).onEvent.AddListener([&log, &totals, d](const ReceivedEvent& e) {
            const EventArray* a = e.content->AsArray();
            if (e.code == Marker::MarkerSelectedEventCode && a && a->size() == 2 && (*a)[0].AsString() && (*a)[1].AsInt()) {
                const std::string& name = *(*a)[0].AsString();
                log.push_back({1 - d, name.back() - '1', *(*a)[1].AsInt()});
            } else if (e.code == GameController::DiceEventCode && a && !a->empty() && (*a)[0].AsInt() && *(*a)[0].AsInt() == 6) {
                ++totals.sixes;
            }
        });
    }
    Ludo::Sim::BoardModel model;
    std::size_t applied = 0, checkedAt = 0;
    auto ended = [&] {
        for (int d = 0; d < 2; ++d)
            if (m.Controller(d).gameStatus == GameController::GameStatus::InActive) return true;
        return false;
    };
    auto report = [&](const std::vector<std::string>& problems) {
        for (auto& p : problems) fmt::print("violation: seed {} match {}: {}\n", seed, number, p);
        if (!problems.empty()) {
            fmt::print("  device 0: {}\n  device 1: {}\n", m.View(0).Describe(), m.View(1).Describe());
            totals.violations += static_cast<long>(problems.size());
        }
    };
    const long maxFrames = static_cast<long>(maxSeconds * 60);
    long frames = 0;
    for (; frames < maxFrames && !ended(); ++frames) {
        m.Step(1);
        while (applied < log.size()) {
            model.Apply(log[applied].player, log[applied].token, log[applied].dice);
            ++applied;
        }
        if (checkedAt != applied && m.Quiet()) {
            checkedAt = applied;
            std::vector<std::string> problems = m.Check();
            for (int d = 0; d < 2; ++d) {
                auto seen = m.View(d), expected = model.Expected(d);
                if (seen.blue != expected.blue || seen.green != expected.green)
                    problems.push_back("device " + std::to_string(d) + " board differs from the replay of its moves: expected " +
                                       expected.Describe());
            }
            report(problems);
        }
    }
    m.Settle(10);
    if (ended()) TallyContest(m, recorded, seed, number, totals);
    if (!snapshotDir.empty()) {
        m.StepSeconds(4);  // the winner's fireworks in the air
        if (!Snapshot(m, snapshotDir, number)) fmt::print("snapshot: could not write the screens of match {}\n", number);
    }
    totals.frames += frames;
    totals.moves += static_cast<long>(log.size());
    for (int d = 0; d < 2; ++d) m.Run(d, [&] { totals.captures += GameConstants::TokenCaptured; });
    const bool done = ended();
    if (done) {
        // Over: four tokens home on one side, or one side's lives gone.
        bool decided = false;
        for (int d = 0; d < 2; ++d) {
            auto& gc = m.Controller(d);
            decided |= gc.TokenAtHome.size() == 4 || gc.RemainingChances < 0;
        }
        if (!decided) report({"the match ended without four tokens home or lives gone"});
    }
    return done;
}

// A usage error: one line, exit code 2.
int Usage(const std::string& message) {
    std::fprintf(stderr, "ludo-sim: %s\n", message.c_str());
    return 2;
}

#ifdef LUDO_SIM_BACKEND
// Each device's settings store goes into a private folder of its own, removed at exit.
struct StoreFolder {
    std::string path;
    StoreFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ludo-sim-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~StoreFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};
#endif

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays Ludo Quorra matches between two simulated devices"};
    int matches = 10;
    std::uint64_t seed = 1;
    bool idle = false;
    double maxSeconds = 3600;
    std::string apiRoot, pin, clientKey, contestFile, tracePath;
    app.add_option("--matches,-k", matches, "matches to play")->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "seed of the dice and the players");
    app.add_flag("--idle", idle, "the second device never touches the screen");
    app.add_option("--max-seconds", maxSeconds, "game seconds a match may last")->check(CLI::PositiveNumber);
    app.add_option("--snapshot-dir", snapshotDir, "writes each device's final screen of every match there as a PNG")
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
    root->needs(pinned, key, file);
    for (auto* o : {pinned, file}) o->needs(root);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // Masked wherever the game's log would show it.
    Runtime::Log::AddSecret(clientKey);
    spdlog::set_default_logger(spdlog::stderr_color_mt("ludo-sim"));

#ifdef LUDO_SIM_BACKEND
    StoreFolder stores;
#endif
    if (!apiRoot.empty()) {
#ifdef LUDO_SIM_BACKEND
        if (apiRoot.rfind("https://", 0) != 0) return Usage("--api-root must be an https:// address");
        if (apiRoot.back() != '/') apiRoot += '/';
        if (!Com::Zorvani::Pavrelo::PinnedKey::IsWellFormed(pin)) return Usage("--pin must be hex of whole bytes");
        if (clientKey.empty()) return Usage("--client-key is empty");
        std::string error;
        auto contests = Ludo::Sim::ReadContestFile(contestFile, error);
        if (!contests) return Usage("--contests " + error);
        if (contests->size() < static_cast<std::size_t>(matches))
            return Usage(fmt::format("--contests holds {} contests, {} matches need one each", contests->size(), matches));
        if (stores.path.empty()) return Usage("cannot make a folder for the devices' settings");
        reporting.contests = std::move(*contests);
        reporting.backend = {apiRoot, pin, clientKey};
        reporting.storeDir = stores.path;
#else
        return Usage("this build has no backend client: --api-root is not available");
#endif
    }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(nullptr, &std::fclose);
    if (!tracePath.empty()) {
        trace.reset(std::fopen(tracePath.c_str(), "w"));
        if (!trace) return Usage("--trace: cannot write " + tracePath);
        traceFile = trace.get();
    }

    Totals totals;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < matches; ++k) {
        ++totals.matches;
        if (PlayMatch(seed + static_cast<std::uint64_t>(k) * 1000003ULL, k, idle, maxSeconds, totals)) ++totals.finished;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    traceFile = nullptr;
    if (trace && std::fclose(trace.release()) != 0) return Usage("--trace: cannot write " + tracePath);
    fmt::print("{{\"matches\":{},\"finished\":{},\"moves\":{},\"captures\":{},\"sixes\":{},\"violations\":{},"
               "\"decided\":{},\"wins\":{},\"losses\":{},\"cancelled\":{},\"uploads\":{},\"disagreements\":{},"
               "\"sim_frames_per_s\":{:.0f},\"contests_per_s\":{:.1f}}}\n",
               totals.matches, totals.finished, totals.moves, totals.captures, totals.sixes, totals.violations,
               totals.decided, totals.wins, totals.losses, totals.cancelled, totals.uploads, totals.disagreements,
               wall > 0 ? totals.frames / wall : 0.0, wall > 0 ? totals.matches / wall : 0.0);
    return totals.violations == 0 && totals.disagreements == 0 ? 0 : 1;
}
