// ludo-sim: plays matches between two devices in lockstep on the virtual clock, an
// automatic player on each side, and checks the rules that must hold after every move.
// The last line printed is a JSON summary.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "engine/Marker.h"
#include "runtime/core/World.h"
#include "scenes/testing/MatchDevices.h"
#include "tools/ludo-sim/AutoPlayer.h"
#include "tools/ludo-sim/BoardModel.h"
#ifdef LUDO_SIM_SNAPSHOTS
#include "render/SceneRenderer.h"
#endif

using namespace Com::Zorvani::Pavrelo;
using Com::Zorvani::Pavrelo::Testing::MatchDevices;
using Ludo::Sim::AutoPlayer;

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

// After the match: both devices' uploads answered, and what each shows against the verdict.
void TallyContest(MatchDevices& m, Testing::FakeContest& contest, std::uint64_t seed, int number, Totals& totals) {
    m.Devices().StepUntil([&] { return contest.VerdictReceived(0) && contest.VerdictReceived(1); }, 30);
    m.Step(2);
    totals.uploads += static_cast<long>(contest.Uploads().size());
    if (contest.Cancelled()) ++totals.cancelled;
    else if (contest.Winner() >= 0) ++totals.decided;
    int wins = 0, losses = 0;
    bool differs = false;
    for (int d = 0; d < 2; ++d) {
        const Testing::RecordingPanels& p = m.Panels(d);
        if (p.result == "Win") ++wins;
        else if (p.result == "Loss" || p.result == "MoveExhausted") ++losses;
        differs |= !PanelMatchesVerdict(p, contest.VerdictReceived(d));
    }
    totals.wins += wins;
    totals.losses += losses;
    if (wins == 2 || losses == 2 || differs) {
        ++totals.disagreements;
        fmt::print("disagreement: seed {} match {}: panels {} / {}, verdicts {} / {}\n", seed, number, m.Panels(0).result,
                   m.Panels(1).result, contest.VerdictReceived(0), contest.VerdictReceived(1));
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

// Plays one match; returns whether it came to an end within the time allowed.
bool PlayMatch(std::uint64_t seed, int number, bool idle, double maxSeconds, Totals& totals) {
    AutoPlayer players[2] = {AutoPlayer(seed * 7 + 1, false), AutoPlayer(seed * 7 + 2, idle)};
    MatchDevices m(seed);
    Testing::FakeContest contest;
    m.PlayHosted(contest);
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
    if (ended()) TallyContest(m, contest, seed, number, totals);
    if (!snapshotDir.empty() && !Snapshot(m, snapshotDir, number))
        fmt::print("snapshot: could not write the screens of match {}\n", number);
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

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays Ludo Quorra matches between two simulated devices"};
    int matches = 10;
    std::uint64_t seed = 1;
    bool idle = false;
    double maxSeconds = 3600;
    app.add_option("--matches,-k", matches, "matches to play")->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "seed of the dice and the players");
    app.add_flag("--idle", idle, "the second device never touches the screen");
    app.add_option("--max-seconds", maxSeconds, "game seconds a match may last")->check(CLI::PositiveNumber);
    app.add_option("--snapshot-dir", snapshotDir, "writes each device's final screen of every match there as a PNG")
        ->check(CLI::ExistingDirectory);
    CLI11_PARSE(app, argc, argv);

    Totals totals;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < matches; ++k) {
        ++totals.matches;
        if (PlayMatch(seed + static_cast<std::uint64_t>(k) * 1000003ULL, k, idle, maxSeconds, totals)) ++totals.finished;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fmt::print("{{\"matches\":{},\"finished\":{},\"moves\":{},\"captures\":{},\"sixes\":{},\"violations\":{},"
               "\"decided\":{},\"wins\":{},\"losses\":{},\"cancelled\":{},\"uploads\":{},\"disagreements\":{},"
               "\"sim_frames_per_s\":{:.0f},\"contests_per_s\":{:.1f}}}\n",
               totals.matches, totals.finished, totals.moves, totals.captures, totals.sixes, totals.violations,
               totals.decided, totals.wins, totals.losses, totals.cancelled, totals.uploads, totals.disagreements,
               wall > 0 ? totals.frames / wall : 0.0, wall > 0 ? totals.matches / wall : 0.0);
    return totals.violations == 0 && totals.disagreements == 0 ? 0 : 1;
}
