#pragma once
// Two devices in lockstep on one virtual clock, joined by an in-process room, each
// running its own match scene with its own dice. Used by the two-device tests and the
// match simulator: taps go through the UI as a player's would.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/InProcessRoom.h"
#include "engine/resume/MatchStart.h"
#include "scenes/testing/FakeContest.h"
#include "scenes/testing/RecordingPanels.h"
#include "runtime/testing/Lockstep.h"

namespace Com::Zorvani::Pavrelo {

class GameController;

namespace Testing {

struct TokenView {
    bool open = false;
    int steps = 0;
    bool operator==(const TokenView&) const = default;
};

// One device's board as its controller sees it.
struct BoardView {
    std::array<TokenView, 4> blue, green;
    bool onTurn = false;
    int lives = 0;
    std::string Describe() const;
};

// Each device's own link to a room (a real room client) instead of the in-process room:
// `join` makes it the device's RoomLink on the device's thread before its scene loads, and
// `leave` ends it on that thread once the device's world is gone.
struct OwnRooms {
    std::function<void(int device)> join;
    std::function<void(int device)> leave;
};

class MatchDevices {
public:
    // Loads the match scene on both devices and plays through the start-of-match panel that
    // makes the match active; device 0 is the room's master client and has the first turn.
    // `beforeScene` runs on each device's thread before its scene loads (to seat the device
    // in a contest: the screen shows the names and stakes it finds when it becomes active).
    // With `ownRooms` the in-process room stays unused.
    explicit MatchDevices(std::uint64_t seed = 1, const std::function<void(int device)>& beforeScene = {},
                          OwnRooms ownRooms = {});
    ~MatchDevices();

    Runtime::Lockstep& Devices() { return devices_; }
    InProcessRoom& Room() { return room_; }
    void Step(int frames = 1) { devices_.Step(frames); }
    void StepSeconds(double s) { devices_.StepSeconds(s); }
    // Runs on the device's own thread.
    void Run(int device, const std::function<void()>& fn) { devices_.Run(device, fn); }

    // The next values a device's dice shows (random once the script is used up).
    void ScriptDice(int device, std::initializer_list<int> values);
    // Where every draw of a device's dice goes: the simulator counts them.
    std::function<void(int device, int value)> onDraw;

    // Taps as the player of the device: the dice, or the token of that name.
    bool TapDice(int device);
    bool TapToken(int device, const std::string& name);
    // Taps any control of the device's screen by its node's name.
    bool TapNamed(int device, const std::string& name) { return TapToken(device, name); }

    BoardView View(int device);
    // Puts a token of `device`'s player on its path index on both boards, as earlier
    // moves would have (blue there, green on the other device).
    void Place(int device, int token, int steps);

    // No token moving on either device and no event waiting for delivery in the in-process
    // room (with their own rooms, what is on its way is for the caller to judge).
    bool Quiet();
    // Steps until Quiet or the time runs out.
    bool Settle(double maxSeconds = 20);

    // Violations of the rules that hold after every move, empty when none.
    std::vector<std::string> Check();

    GameController& Controller(int device) { return *gc_[device]; }

    // The device's app stops in the middle of the match: its world ends and the room no longer
    // reaches it (what was on its way to it is lost); its seat stays, as the room keeps an
    // inactive player's, and so does what its journal wrote to its file.
    void Stop(int device);
    // The stopped device starts again as an app would, with only what is on its disk (its
    // journal read back from its file), and loads the match scene: rejoined, or with its
    // rejoin refused. `beforeScene` runs on its thread first (the constructor's, again).
    void StartAgain(int device, MatchStart::Kind start = MatchStart::Kind::Rejoined);
    bool Stopped(int device) const { return gc_[device] == nullptr; }

    // Both devices play the contest in hosted mode against `contest`, their panels recorded.
    void PlayHosted(FakeContest& contest);
    // Both devices in hosted mode, each against its own match backend (the simulator wraps
    // them, or points them at a real backend), their panels recorded; the contest's names and
    // amounts are left as they are.
    void PlayHosted(MatchBackend& device0, MatchBackend& device1);
    RecordingPanels& Panels(int device) { return panels_[device]; }
    // The device's match result as its controller holds it.
    GameResultState Result(int device);

private:
    // The scene's controller of a device that just loaded it: the dice, and the hosted panels.
    void Seat(int device);

    InProcessRoom room_{2};  // outlives the devices, whose tokens listen to it
    Runtime::Lockstep devices_{2};
    std::array<GameController*, 2> gc_{};
    std::array<std::deque<int>, 2> script_;
    std::array<RecordingPanels, 2> panels_;
    OwnRooms ownRooms_;
    std::function<void(int device)> beforeScene_;
    std::array<MatchBackend*, 2> hosted_{};  // set by PlayHosted
};

}  // namespace Testing
}  // namespace Com::Zorvani::Pavrelo
