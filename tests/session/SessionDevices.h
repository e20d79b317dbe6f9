#pragma once
// Two devices in lockstep, each loading "HomeScene" with the online session over the
// in-process room hub (the room server's own core and codec), a contest backend in the
// process for the verification and the result uploads, and the platform's reachability and
// host bridge under the test's control. Used by the session's two-device tests.
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "wirerecords/MatchRecords.h"
#include "net/room/RoomHub.h"
#include "runtime/platform/PlatformServices.h"
#include "runtime/testing/Lockstep.h"
#include "scenes/testing/FakeContest.h"
#include "session/SessionBackend.h"

namespace Com::Zorvani::Pavrelo::Testing {

// Verification and profile replies of one device.
class FakeSessionBackend : public SessionBackend {
public:
    std::shared_ptr<VerifyUserModel> verifyReply;  // null: answered with no record
    std::shared_ptr<UserProfileModel> profileReply;
    float replyDelay = 0.2f;
    bool down = false;  // nothing is answered: every call times out at its endpoint's deadline
    int verifications = 0, profileFetches = 0;

    void VerifyUser(Runtime::Behaviour& owner, std::function<void(BackendReply<VerifyUserModel>)> onReply) override;
    void FetchProfile(Runtime::Behaviour& owner,
                      std::function<void(BackendReply<UserProfileModel>)> onReply) override;

    // The matchmaking's answers, by request (none: nothing usable comes back); each request asked.
    std::function<BackendReply<MatchSeatModel>(const SeatRequest&)> seatAnswer;
    std::vector<SeatRequest> seatRequests;
    void Seat(Runtime::Behaviour& owner, const SeatRequest& request,
              std::function<void(BackendReply<MatchSeatModel>)> onReply) override;
};

struct FakeNetwork : Runtime::Platform::NetworkReachability {
    std::atomic<bool> up = true;
    Runtime::Platform::Reachability Current() override {
        return up ? Runtime::Platform::Reachability::ViaCarrierDataNetwork : Runtime::Platform::Reachability::NotReachable;
    }
};

struct FakeHost : Runtime::Platform::HostBridge {
    std::vector<std::string> sent;
    int quits = 0;
    void SendToHost(const std::string& text) override { sent.push_back(text); }
    void QuitApp() override { ++quits; }
};

class SessionDevices {
public:
    // Each device verifies as its player of one contest: room "ZV-room", fee 10, winning 18,
    // the given lock seconds; device d is "Player d+1".
    explicit SessionDevices(int lockSeconds = 5);
    ~SessionDevices();

    // Loads "HomeScene" on the device (its session controller starts connecting).
    void Open(int device);
    // The device's app is stopped and started again: its world and its room connection end
    // (the room server sees the connection drop), and it starts as a new process with only
    // what it keeps on its disk (the settings, the secret store, the match journal), the
    // host's message handed over again. Open loads its first scene.
    void Restart(int device);
    // One frame of the hub and both devices.
    void Frames(int n = 1);
    void Seconds(double s);
    // Frames until the condition holds (checked between frames) or the time runs out.
    bool Until(const std::function<bool()>& condition, double maxSeconds);
    void Run(int device, const std::function<void()>& fn) { devices_.Run(device, fn); }
    template <class T>
    T On(int device, const std::function<T()>& fn) {
        T value{};
        devices_.Run(device, [&] { value = fn(); });
        return value;
    }
    double Time() const { return devices_.Time(); }

    std::string Scene(int device);
    // The path of the first node of that name in the device's scene, "" when none.
    std::string PathOf(int device, const std::string& name);
    bool InRoom(int device);
    bool Shown(int device, const std::string& path);
    std::string Read(int device, const std::string& path);
    bool Tap(int device, const std::string& path);
    // The server cuts a device off in one of the hub's ways.
    void Cut(int device, Ludo::Net::CutMode mode);

    Ludo::Net::RoomHub& Hub() { return hub_; }
    FakeSessionBackend& Backend(int device) { return backends_[device]; }
    FakeContest& Contest() { return contest_; }
    FakeNetwork& Network(int device) { return *networks_[device]; }
    FakeHost& Host(int device) { return *hosts_[device]; }

    static std::shared_ptr<VerifyUserModel> Verified(int device, int lockSeconds);
    static std::shared_ptr<VerifyUserModel> Refused(const std::string& message);

private:
    Ludo::Net::RoomHub hub_;
    Runtime::Lockstep devices_{2};
    FakeContest contest_;
    std::array<FakeSessionBackend, 2> backends_;
    std::array<FakeNetwork*, 2> networks_{};
    std::array<FakeHost*, 2> hosts_{};
    std::array<Ludo::Net::HubRoomClient*, 2> clients_{};
};

}  // namespace Com::Zorvani::Pavrelo::Testing
