#pragma once
// One match of the simulator: two devices in lockstep, an automatic player on each, the
// rule checks after every move, and the tally of what both devices reported and were
// told. Matches run side by side, each on the thread that plays it.
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/ludo-sim/ContestFile.h"
#ifdef LUDO_SIM_BACKEND
#include "tools/ludo-sim/BackendDevice.h"
#endif
#ifdef LUDO_SIM_ROOM
#include "tools/ludo-sim/ContestRoom.h"
#endif

namespace Ludo::Sim {

struct Totals {
    long matches = 0, finished = 0, moves = 0, captures = 0, sixes = 0, violations = 0, frames = 0;
    long decided = 0, wins = 0, losses = 0, cancelled = 0, uploads = 0, disagreements = 0;
    long checks = 0;        // boards checked against the moves met, and across the devices
    long pending = 0;       // uploads left in the devices' outboxes after their matches
    long roomFailures = 0;  // matches whose devices could not be seated in their room
    void Add(const Totals& t);
};

// --trace: one JSON line per roll, move, capture, lost life, hand-over and decision, as each
// device saw it. Lines of matches played side by side interleave, each whole.
class TraceSink {
public:
    explicit TraceSink(std::FILE* file) : file_(file) {}
    void Write(const nlohmann::ordered_json& line);

private:
    std::mutex mutex_;
    std::FILE* file_;
};

// How every match of a run is played.
struct RunSettings {
    bool idle = false;
    double maxSeconds = 3600;     // game seconds a match may last
    std::string snapshotDir;      // empty: no screens written
    TraceSink* trace = nullptr;
    std::vector<ContestRecord> contests;  // empty: the contest fake in the process
#ifdef LUDO_SIM_BACKEND
    BackendOptions backend;
#endif
    std::string storeDir;  // each device's settings store of each match
#ifdef LUDO_SIM_ROOM
    std::optional<RoomServer> room;  // empty: the in-process room
#endif
    int speed = 0;  // game time per real time; 0: as fast as the lockstep runs
};

// Plays match `number` with that seed and adds what happened to `totals`; returns whether
// the match came to an end within the time allowed.
bool PlayMatch(const RunSettings& run, std::uint64_t seed, int number, Totals& totals);

// A line on standard output, whole among the lines of other matches.
void PrintLine(const std::string& line);

}  // namespace Ludo::Sim
