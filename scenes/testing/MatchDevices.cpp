/*
 * Drives a whole match on two device worlds and reads the outcome back from their controllers.
 * Controller, world and other per-device state is reached inside Run or RunOnEach, because it
 * belongs to the thread of the device. The constructor loads the scenes, then Seat swaps in the
 * scripted dice and, once PlayHosted has chosen backends, the recording panels. After that a
 * caller queues dice, taps, waits with Settle and compares the two boards with Check. Stop and
 * StartAgain repeat the same loading steps for one device while the other keeps its match.
 */
#include "scenes/testing/MatchDevices.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/Box.h"
#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "engine/Marker.h"
#include "engine/resume/MatchJournal.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/platform/Random.h"
#include "runtime/testing/Driver.h"
#include "scenes/ZorvaniLudoScene.h"

namespace Com::Zorvani::Pavrelo::Testing {

namespace {
constexpr const char* DicePath = "ZorvaniLudo/Hud/SelfPanel/DiceButton";
}

// Tokens are numbered from 1 as in the node names, so blue[0] open at step 5 reads "BM1@5" and a
// closed one "BM1(yard)".
std::string BoardView::Describe() const {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += "BM" + std::to_string(i + 1) + (blue[i].open ? "@" + std::to_string(blue[i].steps) : std::string("(yard)")) + " ";
    for (int i = 0; i < 4; ++i)
        s += "GM" + std::to_string(i + 1) + (green[i].open ? "@" + std::to_string(green[i].steps) : std::string("(yard)")) + " ";
    s += onTurn ? "on turn" : "waiting";
    s += " lives " + std::to_string(lives);
    return s;
}

MatchDevices::MatchDevices(std::uint64_t seed, const std::function<void(int device)>& beforeScene, OwnRooms ownRooms)
    : ownRooms_(std::move(ownRooms)), beforeScene_(beforeScene) {
    Scenes::RegisterMatchScene();
    devices_.RunOnEach([&](int i) {
        if (beforeScene) beforeScene(i);
        // Doubling keeps the streams of different seeds apart: seed 1 gives the devices 2 and 3,
        // seed 2 gives them 4 and 5.
        Runtime::Random::Device().Seed(seed * 2 + i);
        if (ownRooms_.join) ownRooms_.join(i);
        else room_.Player(i).AttachToCurrentDevice();
        Runtime::World::Current().LoadScene(Scenes::ZorvaniLudo);
    });
    // A frame runs between loading and seating, because Seat picks up the controller of the scene
    // just loaded.
    devices_.Step(1);
    devices_.RunOnEach([&](int i) { Seat(i); });
    // The start-of-match panel covers the board, makes the match active at 5.2 s and is gone
    // 0.3 s after it started to close at 5 s.
    devices_.StepSeconds(5.4);
    // A build without the match panels has no such panel: the match is made active here.
    devices_.RunOnEach([&](int i) { gc_[i]->gameStatus = GameController::GameStatus::Active; });
}

// Must run on the device's own thread, since GameController::GC is that device's controller.
// StartAgain calls it again because a new scene brings a new controller with its own dice and
// panels.
void MatchDevices::Seat(int i) {
    GameController* gc = GameController::GC;
    gc_[i] = gc;
    gc->rollDice = [this, i](int faces) {
        int v;
        if (!script_[i].empty()) {
            // A scripted value is capped at the number of faces, so a queued 6 on a four-faced
            // draw gives 4. There is no lower cap.
            v = std::min(script_[i].front(), faces);
            script_[i].pop_front();
        } else {
            v = Runtime::Random::Device().Range(1, faces + 1);
        }
        if (onDraw) onDraw(i, v);
        return v;
    };
    // Still null while the constructor runs, so a match starts with the scene's own panels. After
    // PlayHosted a restarted device gets its backend and recorder back here.
    if (hosted_[i]) {
        GameConstants::Current().gameClientType = GameClientType::Zorvani;
        MatchBackend::Current() = hosted_[i];
        // Without this test a second call would make the recorder forward to itself, and each
        // forwarded call would recurse without end.
        if (gc->panels != &panels_[i]) panels_[i].forward = gc->panels;
        gc->panels = &panels_[i];
    }
}

// The seat is detached while the world still exists, and only then is the world reset. With own
// rooms the link is left alone here.
void MatchDevices::Stop(int device) {
    Run(device, [&] {
        if (!ownRooms_.join) {
            InProcessRoom::Endpoint& seat = room_.Player(device);
            seat.inRoom = false;
            seat.Drop();
            seat.DetachFromCurrentDevice();
        }
        Runtime::World::ResetCurrent();
    });
    // Null is what Stopped tests. View, Place, Quiet and Check go through this pointer, so they
    // need StartAgain first.
    gc_[device] = nullptr;
}

// Unlike the constructor, this neither plays through the opening panel nor sets the match active;
// it leaves both to the scene and the caller.
void MatchDevices::StartAgain(int device, MatchStart::Kind start) {
    Run(device, [&] {
        // A new process: Stop left a fresh world, so nothing of the match is in memory; the
        // journal is read back from its file.
        MatchJournal& journal = MatchJournal::Device();
        // An empty path means the journal has no file, so there is nothing to read back.
        if (!journal.File().empty()) journal.UseFile(std::filesystem::path(journal.File()));
        if (beforeScene_) beforeScene_(device);
        if (!ownRooms_.join) {
            // A refused rejoin leaves the seat out of the room, yet the endpoint is attached all
            // the same, so the scene still finds a room link.
            room_.Player(device).inRoom = start != MatchStart::Kind::RejoinRefused;
            room_.Player(device).AttachToCurrentDevice();
        }
        // Set before LoadScene so that the new scene finds out how it was started.
        MatchStart::next = start;
        if (start == MatchStart::Kind::RejoinRefused) MatchStart::why = "the room refused the rejoin";
        Runtime::World::Current().LoadScene(Scenes::ZorvaniLudo);
    });
    // This steps both devices, so the one that kept running also moves on by a frame.
    devices_.Step(1);
    // Clears what was recorded before the stop and drops the forward pointer to the ended world's
    // panels. It has to come before Seat, which sets that pointer anew.
    panels_[device] = RecordingPanels{};
    Run(device, [&] { Seat(device); });
}

void MatchDevices::PlayHosted(FakeContest& contest) {
    devices_.RunOnEach([&](int i) {
        GameConstants::Current().contestId = "contest-1";
        GameConstants::Current().playerName = "Player " + std::to_string(i + 1);
        // The names cross over: device 0 is "Player 1" against "Player 2", and device 1 gets 2 -
        // 1, so "Player 1" is its opponent.
        GameConstants::Current().OpponentPlayerName = "Player " + std::to_string(2 - i);
        GameConstants::Current().winningAmt = 90;
    });
    PlayHosted(contest.Device(0), contest.Device(1));
}

// The backends are kept as plain pointers and not owned, so they must outlive their use by the
// devices. Seat uses them again after a restart.
void MatchDevices::PlayHosted(MatchBackend& device0, MatchBackend& device1) {
    hosted_ = {&device0, &device1};
    devices_.RunOnEach([&](int i) {
        GameConstants::Current().gameClientType = GameClientType::Zorvani;
        MatchBackend::Current() = hosted_[i];
        if (gc_[i]->panels != &panels_[i]) panels_[i].forward = gc_[i]->panels;
        gc_[i]->panels = &panels_[i];
    });
}

GameResultState MatchDevices::Result(int device) {
    GameResultState r{};
    Run(device, [&] { r = GameController::gameResultState; });
    return r;
}

// Each device lets go of its backend and room seat before its world ends, and an own room is left
// last.
MatchDevices::~MatchDevices() {
    devices_.RunOnEach([&](int i) {
        MatchBackend::Current() = nullptr;
        if (!ownRooms_.join) room_.Player(i).DetachFromCurrentDevice();
        Runtime::World::ResetCurrent();
        if (ownRooms_.leave) ownRooms_.leave(i);
    });
}

// Values are appended, so two calls queue one after the other and nothing already waiting is
// replaced.
void MatchDevices::ScriptDice(int device, std::initializer_list<int> values) {
    for (int v : values) script_[device].push_back(v);
}

bool MatchDevices::TapDice(int device) {
    bool ok = false;
    Run(device, [&] { ok = static_cast<bool>(Runtime::Driver::Tap(DicePath)); });
    return ok;
}

// Returns false both when no node has that name and when the tap itself does not succeed.
bool MatchDevices::TapToken(int device, const std::string& name) {
    bool ok = false;
    Run(device, [&] {
        if (Runtime::Node* n = Runtime::World::Current().SceneRoot().FindDeep(name)) ok = static_cast<bool>(Runtime::Driver::Tap(*n));
    });
    return ok;
}

// Blue is the player of the device asked, so the same token is blue in one view and green in the
// other.
BoardView MatchDevices::View(int device) {
    BoardView v;
    Run(device, [&] {
        GameController& gc = *gc_[device];
        for (int i = 0; i < 4; ++i) {
            v.blue[i] = {gc.BlueMarkers[i]->IsOpen(), gc.BlueMarkers[i]->MovedSteps};
            v.green[i] = {gc.GreenMarkers[i]->IsOpen(), gc.GreenMarkers[i]->MovedSteps};
        }
        v.onTurn = gc.isMyTurn;
        v.lives = gc.RemainingChances;
    });
    return v;
}

// Tokens count from 1 and steps from 0. Place(0, 2, 5) opens BlueMarkers[1] on device 0 and
// GreenMarkers[1] on device 1, both at path index 5. The token is added to its square without
// leaving another, so it should come from the yard.
void MatchDevices::Place(int device, int token, int steps) {
    for (int d = 0; d < 2; ++d) {
        Run(d, [&] {
            GameController& gc = *gc_[d];
            Marker& m = d == device ? *gc.BlueMarkers[token - 1] : *gc.GreenMarkers[token - 1];
            m.myState = Marker::OpenState::open;
            m.MovedSteps = steps;
            Runtime::Node& square = *gc.PathOf(m)[steps];
            gc.BoxOf(square).TokensOnBox.push_back(&m);
            m.node().SetParent(&square);
            gc.scalingOnOverlapping(square);
            // Only the owner's device enters the token in its home list; on the other device it
            // just stands on the square.
            if (square.tag == "Home" && m.IsLocal()) {
                m.homeState = Marker::AtHomeState::Yes;
                gc.TokenAtHome.push_back(&m);
            }
        });
    }
}

bool MatchDevices::Quiet() {
    for (int d = 0; d < 2; ++d) {
        // Timer and live events are left out because they keep coming while a match runs, and
        // counting them could keep the room from ever looking quiet.
        if (!ownRooms_.join && room_.Player(d).PendingExcept({GameController::TimerEvent, GameController::IsLive}) > 0)
            return false;
        bool busy = false;
        Run(d, [&] { busy = gc_[d]->Busy(); });
        if (busy) return false;
    }
    return true;
}

bool MatchDevices::Settle(double maxSeconds) {
    // Two frames run first, so that a tap just made can start its move or send its event before
    // Quiet is asked.
    Step(2);
    return devices_.StepUntil([this] { return Quiet(); }, maxSeconds);
}

std::vector<std::string> MatchDevices::Check() {
    std::vector<std::string> out;
    BoardView a = View(0), b = View(1);
    for (int i = 0; i < 4; ++i) {
        // The mirror rule: my blue token i is the other device's green token i.
        if (a.blue[i] != b.green[i]) out.push_back("mirror: device 0 BM" + std::to_string(i + 1) + " differs from device 1 GM" + std::to_string(i + 1));
        if (a.green[i] != b.blue[i]) out.push_back("mirror: device 0 GM" + std::to_string(i + 1) + " differs from device 1 BM" + std::to_string(i + 1));
    }
    for (int d = 0; d < 2; ++d) {
        Run(d, [&] {
            GameController& gc = *gc_[d];
            for (auto* set : {&gc.BlueMarkers, &gc.GreenMarkers}) {
                for (Marker* m : *set) {
                    const auto& path = gc.PathOf(*m);
                    const std::string who = "device " + std::to_string(d) + " " + m->Name();
                    // This has to come before path is indexed below. With n squares the valid
                    // steps are 0 to n - 1, and a token outside them skips the remaining checks.
                    if (m->MovedSteps < 0 || m->MovedSteps >= static_cast<int>(path.size())) {
                        out.push_back(who + " beyond home");
                        continue;
                    }
                    // Each token is in exactly one place: its yard slot, or its square's list.
                    int listed = 0;
                    // The whole path is searched, not just the current square, so a token left
                    // behind on an old square shows up as a count of 2.
                    for (Runtime::Node* sq : path) {
                        auto& on = gc.BoxOf(*sq).TokensOnBox;
                        listed += static_cast<int>(std::count(on.begin(), on.end(), m));
                    }
                    const bool inSquare = std::count(gc.BoxOf(*path[m->MovedSteps]).TokensOnBox.begin(),
                                                     gc.BoxOf(*path[m->MovedSteps]).TokensOnBox.end(), m) == 1;
                    if (m->IsOpen() && (listed != 1 || !inSquare)) out.push_back(who + " open but not on its square");
                    if (!m->IsOpen() && (listed != 0 || m->MovedSteps != 0)) out.push_back(who + " closed but on the board");
                }
            }
        });
    }
    // Exactly one device may be on turn, so equal flags are a violation either way.
    if (a.onTurn == b.onTurn) out.push_back(a.onTurn ? "both devices on turn" : "no device on turn");
    return out;
}

}  // namespace Com::Zorvani::Pavrelo::Testing
