#pragma once
// The room directory several nodes share in Redis: each node's lease (its
// address and load, with a time-to-live it keeps refreshing) and the claim of
// every room (the id of the node that serves it, with the lease's life).
// docs/room-protocol.md describes the keys.
#include "RedisLink.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Ludo::Room {

struct DirectorySettings {
    std::string host = "127.0.0.1";
    int port = 6379;
    std::string prefix = "ludo:";
    std::int32_t leaseMs = 2000;
    std::chrono::milliseconds timeout{200};  // per Redis round trip
};

// How a node is reached, as its lease says.
struct NodeAddress {
    std::string id;
    std::string host;
    std::uint16_t port = 0;
    std::vector<std::uint16_t> workerPorts;
    long load = 0;  // rooms it serves

    std::string Encode() const;
    static bool Decode(const std::string& id, const std::string& text, NodeAddress& out);
};

class RoomDirectory {
public:
    RoomDirectory(DirectorySettings settings, NodeAddress self);
    ~RoomDirectory();

    // Takes the lease and keeps it (own thread); Stop gives it back with every claim.
    void Start();
    void Stop();

    // Whether the last lease refresh reached Redis.
    bool Healthy() const { return healthy_.load(std::memory_order_acquire); }
    const NodeAddress& Self() const { return self_; }
    // How many nodes the last refresh found alive, this one included.
    long LiveNodes();

    struct Answer {
        enum class Kind { Here, Elsewhere, Absent, Unavailable } kind = Kind::Unavailable;
        NodeAddress node;  // for Elsewhere
    };
    // Where a room is served. With mayCreate an unclaimed room is claimed for
    // the least loaded live node. `link` is the calling thread's own.
    Answer Locate(RedisLink& link, const std::string& room, bool mayCreate);
    std::unique_ptr<RedisLink> NewLink() const;
    // Whether one of this node's workers serves the room (needs no Redis).
    bool ServesHere(const std::string& room);

    // Rooms this node serves, from any thread; claims follow at the next refresh.
    void RoomCreated(const std::string& room);
    void RoomRemoved(const std::string& room);

private:
    void Run();
    bool Refresh(RedisLink& link);
    void Release(RedisLink& link);
    std::string RoomKey(const std::string& room) const { return settings_.prefix + "room:" + room; }
    std::string NodeKey(const std::string& id) const { return settings_.prefix + "node:" + id; }
    bool FindNode(RedisLink& link, const std::string& id, NodeAddress& out);
    NodeAddress LeastLoaded();

    DirectorySettings settings_;
    NodeAddress self_;
    std::atomic<bool> healthy_{false};

    std::mutex mutex_;
    std::set<std::string> rooms_;             // served here
    std::vector<std::string> released_;       // claims to give back
    std::vector<NodeAddress> live_;           // every live node, this one included
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace Ludo::Room
