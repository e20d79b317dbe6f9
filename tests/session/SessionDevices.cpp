/*
 * Runs two game devices and an in-process room hub in one simulated time, with scripted answers in
 * place of the contest backend. The constructor gives each device its own fakes and a hub client;
 * the fixture keeps raw pointers to them so that a test can steer them from outside. Tests reach a
 * device's state through Run or On, because the Current() and Device() objects belong to whichever
 * device is running. Time moves only through Frames, on which Seconds and Until are built, and
 * replies are delayed on the same simulated clock.
 */
#include "tests/session/SessionDevices.h"

#include <cmath>

#include "backend/DeploymentSettings.h"
#include "backend/frame/CallDeadlines.h"
#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "engine/outcome/MatchBackend.h"
#include "runtime/core/World.h"
#include "runtime/platform/SettingsStore.h"
#include "runtime/testing/Driver.h"
#include "scenes/AppScenes.h"
#include "scenes/ZorvaniLudoScene.h"
#include "session/SessionRoom.h"

namespace Com::Zorvani::Pavrelo::Testing {

namespace {
// The running device's clock in whole milliseconds, rounded as Frames rounds the hub's time:
// 0.9996 s counts as 1000 ms, where truncating would give 999.
std::int64_t DeviceMs() {
    return static_cast<std::int64_t>(std::llround(Runtime::World::Current().GetClock().Time() * 1000));
}

// Schedules one reply on the owner. The record is taken when the call is made, so replacing a
// fake's reply afterwards does not change an answer already on its way.
template <class Model>
void Answer(Runtime::Behaviour& owner, bool down, float delay, WebServiceType type, std::shared_ptr<Model> record,
            std::function<void(BackendReply<Model>)> onReply, int number) {
    BackendReply<Model> reply;
    if (down) {
        reply.outcome = CallOutcome::TimedOut;
        // The endpoint's own deadline replaces the fake's reply delay, so the caller waits in
        // simulated time as long as a real time-out would take.
        delay = std::chrono::duration<float>(CallDeadlines::Of(type)).count();
    } else {
        // Must be read before the move below, which empties the pointer. A null record still
        // arrives with status 200, but as unreadable.
        reply.outcome = record ? CallOutcome::Success : CallOutcome::Unreadable;
        reply.httpStatus = 200;
        reply.record = std::move(record);
    }
    owner.Invoke("fake-backend-" + std::to_string(number), [reply, onReply] { onReply(reply); }, delay);
}
}  // namespace

void FakeSessionBackend::VerifyUser(Runtime::Behaviour& owner,
                                    std::function<void(BackendReply<VerifyUserModel>)> onReply) {
    ++verifications;
    // The sum of both counters numbers the reply, so a verification and a profile fetch never
    // share a name: a first verification is 1, a profile fetch after it 2.
    Answer(owner, down, replyDelay, WebServiceType::WS_VERIFY_USER, verifyReply, std::move(onReply),
           verifications + profileFetches);
}

void FakeSessionBackend::FetchProfile(Runtime::Behaviour& owner,
                                      std::function<void(BackendReply<UserProfileModel>)> onReply) {
    ++profileFetches;
    Answer(owner, down, replyDelay, WebServiceType::WS_USER_PROFILE, profileReply, std::move(onReply),
           verifications + profileFetches);
}

void FakeSessionBackend::Seat(Runtime::Behaviour& owner, const SeatRequest& request,
                              std::function<void(BackendReply<MatchSeatModel>)> onReply) {
    // Recorded before the answer is worked out, so seatAnswer can already count this request, and
    // the first reply is numbered 1. The answer is fixed now and only its delivery waits; without
    // a seatAnswer the default reply is delivered.
    seatRequests.push_back(request);
    BackendReply<MatchSeatModel> reply;
    if (seatAnswer) reply = seatAnswer(request);
    owner.Invoke("fake-seat-" + std::to_string(seatRequests.size()), [reply, onReply] { onReply(reply); }, replyDelay);
}


// Both devices get the same room name and mirrored players: device 0 is "Player 1" against "Player
// 2" (2 - 0), device 1 is "Player 2" against "Player 1" (2 - 1). Holds for devices 0 and 1 only.
std::shared_ptr<VerifyUserModel> SessionDevices::Verified(int device, int lockSeconds) {
    auto m = std::make_shared<VerifyUserModel>();
    UserResponse r;
    r.status = true;
    r.message = "Verified";
    r.contestInfo = ContestInfo{10, 18, std::string("ZV-room")};
    UserDetails self;
    self.name = "Player " + std::to_string(device + 1);
    self.dp = "";
    OpponentUser opponent;
    opponent.name = "Player " + std::to_string(2 - device);
    opponent.dp = "";
    r.userDetails = self;
    r.opponentUser = opponent;
    r.timer = lockSeconds;
    m->response = r;
    return m;
}

// Sets only the status and the message; the contest, the players and the timer stay as the model
// leaves them.
std::shared_ptr<VerifyUserModel> SessionDevices::Refused(const std::string& message) {
    auto m = std::make_shared<VerifyUserModel>();
    UserResponse r;
    r.status = false;
    r.message = message;
    m->response = r;
    return m;
}

SessionDevices::SessionDevices(int lockSeconds) : hub_(Ludo::Room::CoreSettings{{"ludo-quorra"}, 1000, 10000, 64}) {
    Scenes::RegisterMatchScene();
    Scenes::RegisterAppScenes();
    devices_.RunOnEach([&](int d) {
        auto& deployment = DeploymentSettings::Current();
        // Must be among the app ids given to the hub above; a test that changes it has the
        // connection refused.
        deployment.roomAppId = "ludo-quorra";
        deployment.roomAppVersion = "1.0";
        deployment.roomServerAddress = "hub";
        deployment.roomRegion = "local";
        Runtime::SettingsStore::Device().autoSave = false;
        auto network = std::make_unique<FakeNetwork>();
        // The pointer is taken before ownership moves to the platform. It stays good until the
        // platform's services are replaced, which the destructor does last.
        networks_[d] = network.get();
        Runtime::Platform::Device().network = std::move(network);
        auto host = std::make_unique<FakeHost>();
        hosts_[d] = host.get();
        Runtime::Platform::Device().host = std::move(host);
        backends_[d].verifyReply = Verified(d, lockSeconds);
        GameConstants::Current().contestId = "contest-1";  // as the host's message would leave it
        // The backends stay members of this fixture and are only lent here, so the destructor has
        // to withdraw them.
        SessionBackend::Install(&backends_[d]);
        MatchBackend::Current() = &contest_.Device(d);
        auto client = hub_.CreateClient();
        clients_[d] = client.get();
        SessionRoom::Install(std::move(client), DeviceMs);
    });
}

SessionDevices::~SessionDevices() {
    devices_.RunOnEach([&](int) {
        // The world goes first, while the room and the backends its scene may use are still
        // installed. Clearing the platform frees the fakes that networks_ and hosts_ point to.
        Runtime::World::DestroyCurrent();
        SessionRoom::Reset();
        SessionBackend::Install(nullptr);
        MatchBackend::Current() = nullptr;
        Runtime::Platform::Device() = {};
    });
}

// The fake network, host and backend are kept, so their counters, such as verifications, run on
// across the restart.
void SessionDevices::Restart(int device) {
    Run(device, [&] {
        Runtime::World::DestroyCurrent();
        SessionRoom::Reset();
        // The new process's device: what its start-up installs, and the host's message again.
        GameConstants::Current().contestId = "contest-1";
        SessionBackend::Install(&backends_[device]);
        MatchBackend::Current() = &contest_.Device(device);
        auto client = hub_.CreateClient();
        // Cut works through this pointer, so it has to follow the new client.
        clients_[device] = client.get();
        SessionRoom::Install(std::move(client), DeviceMs);
    });
}

void SessionDevices::Open(int device) {
    Run(device, [] { Runtime::World::Current().LoadScene(Scenes::HomeScene); });
}

void SessionDevices::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        // The hub steps first, at the time the devices have reached so far, and then both devices
        // run their frame.
        hub_.Step(static_cast<std::int64_t>(std::llround(devices_.Time() * 1000)));
        devices_.Step();
    }
}

// Runs whole frames, so it can end slightly past the time asked for. The small tolerance absorbs
// rounding in the summed frame times: reaching 0.9999999999 s of 1 s ends the loop instead of
// costing another frame.
void SessionDevices::Seconds(double s) {
    const double end = devices_.Time() + s;
    while (devices_.Time() < end - 1e-9) Frames();
}

// The condition is tested before the first frame and once more after the last, so one that already
// holds costs no time. It runs outside both devices and must use On or a helper to look into one.
bool SessionDevices::Until(const std::function<bool()>& condition, double maxSeconds) {
    const double end = devices_.Time() + maxSeconds;
    while (!condition()) {
        if (devices_.Time() >= end) return false;
        Frames();
    }
    return true;
}

std::string SessionDevices::Scene(int device) {
    return On<std::string>(device, [] { return Runtime::World::Current().ActiveSceneName(); });
}

std::string SessionDevices::PathOf(int device, const std::string& name) {
    return On<std::string>(device, [&] {
        // The scene is searched before the persistent nodes, so a name found in both gives the
        // scene's node.
        for (Runtime::Node* root : {&Runtime::World::Current().SceneRoot(), &Runtime::World::Current().PersistentRoot()}) {
            Runtime::Node* n = root->FindDeep(name);
            if (!n) continue;
            std::string path = n->Name();
            // Builds the path upwards and leaves the root out: C inside B inside A grows from "C"
            // to "B/C" to "A/B/C".
            for (Runtime::Node* p = n->Parent(); p && p != root; p = p->Parent()) path = p->Name() + "/" + path;
            return path;
        }
        // Spelled out as a string because both returns of the lambda must have the same type.
        return std::string();
    });
}

bool SessionDevices::InRoom(int device) {
    return On<bool>(device, [] { return SessionRoom::Current().Service().InRoom(); });
}

bool SessionDevices::Shown(int device, const std::string& path) {
    return On<bool>(device, [&] { return Runtime::Driver::IsShown(path); });
}

std::string SessionDevices::Read(int device, const std::string& path) {
    return On<std::string>(device, [&] { return Runtime::Driver::ReadText(path); });
}

bool SessionDevices::Tap(int device, const std::string& path) {
    return On<bool>(device, [&] { return static_cast<bool>(Runtime::Driver::Tap(path)); });
}

void SessionDevices::Cut(int device, Ludo::Net::CutMode mode) { hub_.Cut(*clients_[device], mode); }

}  // namespace Com::Zorvani::Pavrelo::Testing
