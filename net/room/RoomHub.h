#pragma once
// An in-process room service for tests: the server's own core and codec,
// with a latency counted in frames and ways to cut a client off so that each
// disconnect cause can be produced on purpose. Single-threaded: the test
// calls Step (the server side) and each client's Poll once per frame.
#include "RoomClient.h"
#include "roomserver/core/RoomCore.h"

#include <map>
#include <memory>

namespace Ludo::Net {

class HubRoomClient;

enum class CutMode {
    None,
    Silent,     // both directions lost: the client sees a server time-out, the server a silent client
    Mute,       // only client -> server lost: the server drops the client and says so (client time-out)
    Deaf,       // only server -> client lost: the client sees a server time-out
    Break,      // the link fails at once on both ends (exception)
};

class RoomHub {
public:
    explicit RoomHub(Room::CoreSettings settings);
    ~RoomHub();

    std::unique_ptr<HubRoomClient> CreateClient();
    void SetLatencyFrames(int frames) { latencyFrames_ = frames; }
    // One frame of the server side: delivers what is due to the core, ticks it.
    void Step(std::int64_t nowMs);

    void Cut(HubRoomClient& client, CutMode mode);
    // The server closes the client's connection (disconnect by server).
    void Kick(HubRoomClient& client);

    Room::RoomCore& Core() { return core_; }
    std::int64_t Frame() const { return frame_; }

private:
    friend class HubRoomClient;
    struct Link;
    struct Output;

    Link* Attach(HubRoomClient& client);
    void Detach(Link& link);
    void ToServer(Link& link, std::string bytes);
    void Closed(Room::SessionId session, Room::ErrorCode why);
    void Sent(Room::SessionId session, const Room::ServerMessage& message);

    std::unique_ptr<Output> output_;
    Room::RoomCore core_;
    int latencyFrames_ = 0;
    std::int64_t frame_ = 0, now_ = 0;
    std::uint64_t nextLink_ = 1;
    std::map<std::uint64_t, std::unique_ptr<Link>> links_;
    msgpack::zone zone_;
};

class HubRoomClient final : public RoomClient {
public:
    explicit HubRoomClient(RoomHub& hub) : hub_(hub) {}
    ~HubRoomClient() override;

protected:
    void TransportOpen(const std::string& address) override;
    void TransportSend(const std::string& bytes) override;
    void TransportClose(bool graceful) override;
    void TransportPoll() override;
    std::string CurrentHost() const override { return "hub"; }

private:
    friend class RoomHub;
    RoomHub& hub_;
    RoomHub::Link* link_ = nullptr;
};

}  // namespace Ludo::Net
