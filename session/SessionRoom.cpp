/*
 * Owns one device's room service and ties it to the frame loop, the match and the kept seat. The
 * input stage of each frame polls the service, whose reports arrive at the listener methods: a
 * scene report may store the seat and load the scene, and leaving erases seat and journal. The
 * slot is per thread, so a call from another thread would find or make a different room.
 */
#include "session/SessionRoom.h"

#include <chrono>

#include "backend/DeploymentSettings.h"
#include "engine/GameConstants.h"
#include "engine/resume/MatchJournal.h"
#include "net/room/WsRoomClient.h"
#include "runtime/platform/Log.h"
#include "session/RoomRejoin.h"

namespace Com::Zorvani::Pavrelo {

namespace {
std::unique_ptr<SessionRoom>& Slot() {
    static thread_local std::unique_ptr<SessionRoom> room;
    return room;
}

constexpr const char* MatchScene = "ZorvaniLudo";

// Steady time only measures differences, so a change of the device's date cannot move a time-out.
std::int64_t RealMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

SessionRoom& SessionRoom::Current() {
    if (!Slot()) Install(std::make_unique<Ludo::Net::WsRoomClient>());
    return *Slot();
}

bool SessionRoom::Exists() { return Slot() != nullptr; }

SessionRoom& SessionRoom::Install(std::unique_ptr<Ludo::Net::RoomService> service, ClockMs clockMs) {
    // The old room goes first: its destructor clears the current RoomLink and could wipe out the
    // link the new room sets if the two overlapped.
    Reset();
    Slot().reset(new SessionRoom(std::move(service), std::move(clockMs)));
    return *Slot();
}

void SessionRoom::Reset() { Slot().reset(); }

SessionRoom::SessionRoom(std::unique_ptr<Ludo::Net::RoomService> service, ClockMs clockMs)
    : service_(std::move(service)), clockMs_(clockMs ? std::move(clockMs) : ClockMs(RealMs)) {
    service_->AddListener(this);
    link_ = std::make_unique<RoomServiceLink>(*service_);
    link_->onLeave = [this] { ForgetSeat(); };
    RoomLink::SetCurrent(link_.get());
    world_ = &Runtime::World::Current();
    worldRoot_ = Runtime::Handle<Runtime::Node>(&world_->SceneRoot());
    pollHook_ = world_->AddHook(Runtime::FrameStage::Input, [this] { service_->Poll(clockMs_()); });
}

SessionRoom::~SessionRoom() {
    // An empty root handle means the world is gone, and world_ must then not be touched.
    if (pollHook_ && worldRoot_) world_->RemoveHook(pollHook_);
    service_->RemoveListener(this);
    link_.reset();  // clears RoomLink::Current
    service_.reset();
}

// The deadline is fixed at the call: 1.5 seconds becomes 1500 ms from now. The wait also ends once
// the room is gone, because Current() would otherwise make a new one.
Runtime::WaitUntil SessionRoom::WaitNetworkSeconds(double seconds) {
    const std::int64_t end = Current().NowMs() + static_cast<std::int64_t>(seconds * 1000);
    return Runtime::WaitUntil([end] { return !Exists() || Current().NowMs() >= end; });
}

Ludo::Net::AppSettings SessionRoom::Settings() {
    const DeploymentSettings& d = DeploymentSettings::Current();
    Ludo::Net::AppSettings s;
    s.appId = d.roomAppId;
    s.appVersion = d.roomAppVersion;
    s.serverAddress = d.roomServerAddress;
    s.pinnedKey = d.roomPinnedKey;
    s.fixedRegion = d.roomRegion;
    s.nickName = GameConstants::Current().playerName;
    return s;
}

void SessionRoom::ForgetSeat() {
    RoomRejoin::Forget();
    MatchJournal::Device().Clear();
}

void SessionRoom::OnLeftRoom() { ForgetSeat(); }

// The seat is stored before the scene check, so a rejoin that returns early still refreshes it.
void SessionRoom::OnLoadScene(const std::string& scene) {
    // A contest's match begins (or is rejoined) in this room: the seat is kept for a restart.
    if (scene == MatchScene && !GameConstants::Current().contestId.empty())
        if (auto seat = service_->Seat()) RoomRejoin::Keep(GameConstants::Current().contestId, *seat);
    Runtime::World& world = Runtime::World::Current();
    // A rejoin reports the room's scene again: the scene already shown is not reloaded.
    if (world.ActiveSceneName() == scene || world.PendingSceneName() == scene) return;
    Runtime::Log::Info("SessionRoom :: loading the room's scene " + scene);
    world.LoadScene(scene);
}

}  // namespace Com::Zorvani::Pavrelo
