#pragma once
// What one device met of the play, from its own controller's notes: its own plays and the
// opponent's as they were replayed on it, in the order it met them, and the board they
// imply. Each device's board is checked against its own log; the two boards are compared
// only while the devices are in step (each has met every move and hand-over of the other).
#include <array>

#include "engine/PlayJournal.h"
#include "tools/ludo-sim/BoardModel.h"

namespace Ludo::Sim {

class DeviceLog {
public:
    explicit DeviceLog(int device) : device_(device) {}

    // On the device's thread, for every note of its controller.
    void Note(const Com::Zorvani::Pavrelo::PlayEntry& entry);

    // Read between frames.
    const BoardModel& Model() const { return model_; }
    // Plays of a kind this device made, and those of the opponent it met.
    long Made(Com::Zorvani::Pavrelo::PlayEntry::Kind kind) const { return made_[Index(kind)]; }
    long Met(Com::Zorvani::Pavrelo::PlayEntry::Kind kind) const { return met_[Index(kind)]; }
    long Sixes() const { return sixes_; }
    // Grows with every move and hand-over met.
    long Changes() const { return changes_; }

private:
    static int Index(Com::Zorvani::Pavrelo::PlayEntry::Kind kind) { return static_cast<int>(kind); }
    int device_;
    BoardModel model_;
    std::array<long, 5> made_{}, met_{};
    long sixes_ = 0, changes_ = 0;
};

// Both devices have met every move and hand-over the other made.
bool InStep(const DeviceLog& a, const DeviceLog& b);

}  // namespace Ludo::Sim
