#include "tools/ludo-sim/MatchPlay.h"

#include <array>
#include <chrono>
#include <memory>

#include <fmt/core.h>

#include "app/autoplay/AutoPlayer.h"
#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "runtime/core/World.h"
#include "scenes/testing/MatchDevices.h"
#include "tools/ludo-sim/DeviceLog.h"
#include "tools/ludo-sim/RecordingBackend.h"
#include "tools/ludo-sim/Seating.h"
#ifdef LUDO_SIM_BACKEND
#include "tools/ludo-sim/Outbox.h"
#include "tools/ludo-sim/RealTimePacer.h"
#endif
#ifdef LUDO_SIM_SNAPSHOTS
#include "render/SceneRenderer.h"
#endif

namespace Ludo::Sim {

using namespace Com::Zorvani::Pavrelo;
using Testing::MatchDevices;

// A counter added to Totals must be added here too, or the sum over the threads loses it.
void Totals::Add(const Totals& t) {
    matches += t.matches, finished += t.finished, moves += t.moves, captures += t.captures, sixes += t.sixes;
    violations += t.violations, frames += t.frames, decided += t.decided, wins += t.wins, losses += t.losses;
    cancelled += t.cancelled, uploads += t.uploads, disagreements += t.disagreements, pending += t.pending;
    roomFailures += t.roomFailures, checks += t.checks;
}

void TraceSink::Write(const nlohmann::ordered_json& line) {
    // The text is built before the lock is taken, and its newline goes out in the same write, so
    // threads wait only for the output itself.
    const std::string text = line.dump() + "\n";
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), file_);
}

void PrintLine(const std::string& line) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

namespace {

// A pair of devices out of step for this long (game and real time both) has lost a move
// or a hand-over on the way: the other device never met it.
constexpr double kLongestOutOfStep = 30;

// The panel a verdict names: 1 won, 2 lost, 3 cancelled.
bool PanelMatchesVerdict(const Testing::RecordingPanels& p, int verdict) {
    // Verdict 0 matches no panel, so a device still without an answer counts as a disagreement.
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
    // The wait ends early once both verdicts are non-zero; a reply that names no verdict leaves 0
    // and uses up the whole wait.
    m.Devices().StepUntil([&] { return backend[0]->Verdict() && backend[1]->Verdict(); }, 120);
    m.Step(2);
    const int verdict[2] = {backend[0]->Verdict(), backend[1]->Verdict()};
    totals.uploads += backend[0]->Uploads() + backend[1]->Uploads();
    // With 3 taken first, a sum of 3 leaves 1 and 2 in either order. Pairs such as 1 and 1, or 0
    // and 2, count as neither cancelled nor decided.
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
    // Two wins are a disagreement even when each panel matches its own verdict, as with verdicts 1
    // and 1 and "Win" on both screens.
    if (wins == 2 || losses == 2 || differs) {
        ++totals.disagreements;
        PrintLine(fmt::format("disagreement: seed {} match {}: panels {} / {}, verdicts {} / {}", seed, number,
                              m.Panels(0).result, m.Panels(1).result, verdict[0], verdict[1]));
    }
}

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
            // A failed write clears the flag but does not stop the loop, so the other device's
            // screen is still written.
            ok &= renderer->SavePng(fmt::format("{}/match{}-device{}.png", dir, number, d));
        });
    return ok;
#else
    (void)m, (void)dir, (void)number;
    return false;
#endif
}

// Every note of the device's controller goes to its log, and to the trace when there is one.
void WatchPlays(GameController& gc, DeviceLog& log, TraceSink* trace, int match, int device) {
    // Captures by value, because the handlers that copy it stay in the controller after this
    // function returns. The log and the trace are held by reference and pointer, so they must
    // outlive the controller.
    auto base = [match, device](const char* event, bool own, int turn, int lives) {
        return nlohmann::ordered_json{{"match", match}, {"device", device}, {"turn", turn}, {"event", event},
                                      {"player", own ? "self" : "opponent"}, {"lives", lives}};
    };
    // The log is fed before the trace is looked at: the board checks need it in runs without a
    // trace as well.
    gc.onPlay = [base, &log, trace](const PlayEntry& e) {
        log.Note(e);
        if (!trace) return;
        nlohmann::ordered_json line = base(PlayEntry::Name(e.kind), e.own, e.turn, e.livesLeft);
        // A default-constructed JSON value is null, so every line carries the same keys. A dice of
        // 0 becomes null, while "from" and "to" depend on the kind of play, so a position of 0 in
        // a move is still written as 0.
        line["dice"] = e.dice ? nlohmann::ordered_json(e.dice) : nlohmann::ordered_json();
        line["token"] = e.token.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(e.token);
        const bool move = e.kind == PlayEntry::Kind::Move;
        line["from"] = move ? nlohmann::ordered_json(e.from) : nlohmann::ordered_json();
        line["to"] = move ? nlohmann::ordered_json(e.to) : nlohmann::ordered_json();
        line["captured"] = e.captured.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(e.captured);
        trace->Write(line);
    };
    if (!trace) return;
    // Turn and lives are read from the controller when the decision is reported, not when the
    // handler is installed.
    auto decided = [base, &gc, trace](const char* result, bool exhausted, const std::string& reason) {
        nlohmann::ordered_json line = base("decision", true, gc.turnNumber, gc.RemainingChances);
        line["result"] = result;
        line["reason"] = reason;
        line["exhausted"] = exhausted;
        trace->Write(line);
    };
    gc.onWinReported = [decided](const std::string& reason) { decided("win", false, reason); };
    gc.onLossReported = [decided](bool exhausted, const std::string& reason) { decided("loss", exhausted, reason); };
}

// With real contests, match k takes contest k, so the list must be longer than the highest match
// number; main checks this before any match starts.
ContestRecord ContestOf(const RunSettings& run, int number) {
    return run.contests.empty() ? FakeContestRecord(number) : run.contests[static_cast<std::size_t>(number)];
}

// PlayMatch builds the same path again once the devices are gone, so both uses must go through
// here.
std::string StoreFile(const RunSettings& run, int number, int device) {
    return fmt::format("{}/match{}-device{}.json", run.storeDir, number, device);
}

// Each device's backend, wrapped for the tally.
void ConnectDevices(const RunSettings& run, MatchDevices& m, int number, Testing::FakeContest& fake, Recorded& recorded) {
    if (run.contests.empty()) {
        for (int d = 0; d < 2; ++d) recorded[d] = std::make_unique<RecordingBackend>(fake.Device(d));
    } else {
#ifdef LUDO_SIM_BACKEND
        for (int d = 0; d < 2; ++d)
            m.Run(d, [&, d] {
                // Connected inside Run, so that the backend is created in the context of the
                // device it serves.
                recorded[d] = std::make_unique<RecordingBackend>(ConnectDevice(run.backend, StoreFile(run, number, d)));
            });
#endif
    }
    m.PlayHosted(*recorded[0], *recorded[1]);
}

// What each device met, from its own log: its board against the replay of the moves it met,
// and, while the two are in step, the rules that hold across both.
class StepChecks {
public:
    StepChecks(MatchDevices& m, std::array<DeviceLog, 2>& logs, std::uint64_t seed, int number, Totals& totals)
        : m_(m), logs_(logs), seed_(seed), number_(number), totals_(totals) {}

    // Between frames.
    void AfterFrame() {
        // Both counters only grow, so an unchanged sum means no new move or hand-over, and the
        // frame costs no board comparison.
        const long changes = logs_[0].Changes() + logs_[1].Changes();
        if (changes == checkedAt_) return;
        // Returning without touching checkedAt_ makes the next frame try again, until the play has
        // reached the other device.
        if (!InStep(logs_[0], logs_[1])) {
            OutOfStep(changes);
            return;
        }
        outOfStepSince_.reset();
        // The play is marked as checked only after this test. A frame that is not quiet therefore
        // postpones the check instead of dropping it.
        if (!m_.Quiet()) return;
        checkedAt_ = changes;
        ++totals_.checks;
        std::vector<std::string> problems = m_.Check();
        for (int d = 0; d < 2; ++d) {
            // Each board is held against its own device's log, so an error in one device's replay
            // shows even if both boards agree.
            auto seen = m_.View(d), expected = logs_[d].Model().Expected(d);
            if (seen.blue != expected.blue || seen.green != expected.green)
                problems.push_back("device " + std::to_string(d) + " board differs from the replay of the moves it met: expected " +
                                   expected.Describe());
        }
        Report(problems);
    }

    void Report(const std::vector<std::string>& problems) {
        for (auto& p : problems) PrintLine(fmt::format("violation: seed {} match {}: {}", seed_, number_, p));
        if (!problems.empty()) {
            PrintLine(fmt::format("  device 0: {}\n  device 1: {}", m_.View(0).Describe(), m_.View(1).Describe()));
            // Every problem counts, so one bad frame can add several violations.
            totals_.violations += static_cast<long>(problems.size());
        }
    }

private:
    void OutOfStep(long changes) {
        const auto now = std::chrono::steady_clock::now();
        const double game = m_.Devices().Time();
        if (!outOfStepSince_) {
            // The first frame out of step just starts both clocks.
            outOfStepSince_ = std::make_pair(game, now);
            return;
        }
        // Both clocks must pass the limit. At ten times real time, 30 game seconds take 3 real
        // ones, too short to call a play lost when a room server relays in real time.
        if (game - outOfStepSince_->first < kLongestOutOfStep ||
            now - outOfStepSince_->second < std::chrono::duration<double>(kLongestOutOfStep))
            return;
        using Kind = PlayEntry::Kind;
        Report({fmt::format("out of step: device 0 made {} moves and {} hand-overs and met {} and {}; device 1 made {} "
                            "and {}, met {} and {}",
                            logs_[0].Made(Kind::Move), logs_[0].Made(Kind::HandOver), logs_[0].Met(Kind::Move),
                            logs_[0].Met(Kind::HandOver), logs_[1].Made(Kind::Move), logs_[1].Made(Kind::HandOver),
                            logs_[1].Met(Kind::Move), logs_[1].Met(Kind::HandOver))});
        checkedAt_ = changes;  // once, until the next play
        // Without this, the next play would be measured from the old start and could be reported
        // at once instead of getting its own 30 seconds.
        outOfStepSince_.reset();
    }

    MatchDevices& m_;
    std::array<DeviceLog, 2>& logs_;
    std::uint64_t seed_;
    int number_;
    Totals& totals_;
    // Sum of both logs' changes at the last check or out-of-step report; starting at 0, it skips
    // the frames before the first play.
    long checkedAt_ = 0;
    // Game time and real time at which the current spell out of step began; empty while the
    // devices are in step.
    std::optional<std::pair<double, std::chrono::steady_clock::time_point>> outOfStepSince_;
};

bool PlayDevices(const RunSettings& run, std::uint64_t seed, int number, Totals& totals) {
    AutoPlayer players[2] = {AutoPlayer(seed * 7 + 1, false), AutoPlayer(seed * 7 + 2, run.idle)};
    // What the devices call into outlives them.
#ifdef LUDO_SIM_BACKEND
    RealTimePacer pacer(run.speed);
    const bool paced = !run.contests.empty() || run.speed > 0;
#endif
    Testing::FakeContest fake;
    Recorded recorded;
    std::array<DeviceLog, 2> logs{DeviceLog(0), DeviceLog(1)};
    const ContestRecord contest = ContestOf(run, number);
    Testing::OwnRooms ownRooms;
#ifdef LUDO_SIM_ROOM
    ContestRoom room;
    if (run.room) {
        std::string error;
        if (!room.Join(*run.room, contest, 30, error)) {
            PrintLine(fmt::format("room: match {}: {}", number, error));
            ++totals.roomFailures;
            return false;
        }
        ownRooms = {[&room](int d) { room.Install(d); }, [](int) { ContestRoom::Leave(); }};
    }
#endif
    MatchDevices m(
        seed,
        [&](int d) {
            SeatDevice(contest, d);
#ifdef LUDO_SIM_BACKEND
            if (paced) pacer.Watch(d);
#endif
        },
        ownRooms);
    ConnectDevices(run, m, number, fake, recorded);
    for (int d = 0; d < 2; ++d) m.Run(d, [&, d] { WatchPlays(m.Controller(d), logs[d], run.trace, number, d); });
    // Each player looks at its screen at the start of every frame of its device.
    for (int d = 0; d < 2; ++d) {
        m.Run(d, [&, d] {
            Runtime::World::Current().AddHook(Runtime::FrameStage::Input, [&, d] {
                players[d].Frame(m.Controller(d), Runtime::World::Current().GetClock().Time());
            });
        });
    }
    auto ended = [&] {
        for (int d = 0; d < 2; ++d)
            if (m.Controller(d).gameStatus == GameController::GameStatus::InActive) return true;
        return false;
    };
    StepChecks checks(m, logs, seed, number, totals);
    const long maxFrames = static_cast<long>(run.maxSeconds * 60);
    long frames = 0;
    for (; frames < maxFrames && !ended(); ++frames) {
        m.Step(1);
        checks.AfterFrame();
    }
    m.Settle(10);
    if (ended()) TallyContest(m, recorded, seed, number, totals);
    if (!run.snapshotDir.empty()) {
        m.StepSeconds(4);  // the winner's fireworks in the air
        if (!Snapshot(m, run.snapshotDir, number)) PrintLine(fmt::format("snapshot: could not write the screens of match {}", number));
    }
    totals.frames += frames;
    for (auto& log : logs) {
        totals.moves += log.Made(PlayEntry::Kind::Move);
        totals.sixes += log.Sixes();
    }
    for (int d = 0; d < 2; ++d) m.Run(d, [&] { totals.captures += GameConstants::Current().TokenCaptured; });
    const bool done = ended();
    if (done) {
        // Over: four tokens home on one side, or one side's lives gone.
        bool decided = false;
        for (int d = 0; d < 2; ++d) {
            auto& gc = m.Controller(d);
            decided |= gc.TokenAtHome.size() == 4 || gc.RemainingChances < 0;
        }
        if (!decided) checks.Report({"the match ended without four tokens home or lives gone"});
    }
    return done;
}

}  // namespace

bool PlayMatch(const RunSettings& run, std::uint64_t seed, int number, Totals& totals) {
    const bool done = PlayDevices(run, seed, number, totals);
#ifdef LUDO_SIM_BACKEND
    // The devices are gone: what their stores kept is what a restart would send again.
    if (!run.contests.empty()) {
        for (int d = 0; d < 2; ++d) {
            const int left = PendingInOutbox(StoreFile(run, number, d));
            if (left == 0) continue;
            // An unreadable outbox adds one, so that it still makes the run fail.
            totals.pending += left < 0 ? 1 : left;
            PrintLine(left < 0 ? fmt::format("outbox: match {} device {}: unreadable", number, d)
                               : fmt::format("outbox: match {} device {}: {} upload(s) left", number, d, left));
        }
    }
#endif
    return done;
}

}  // namespace Ludo::Sim
