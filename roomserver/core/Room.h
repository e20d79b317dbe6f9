#pragma once
// One room's membership: actor numbers, activity, the master client and the
// loaded scene. Knows nothing of sessions' transport; the core sends reports.
#include "roomprotocol/Messages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ludo::Room {

using SessionId = std::uint64_t;

struct Member {
    SessionId session = 0;          // 0 while inactive
    void* sessionRecord = nullptr;  // the core's own record of that session (null while inactive)
    PlayerInfo info;
    std::int64_t inactiveSinceMs = 0;
    std::string rejoinToken;
};

class Room {
public:
    Room(std::string name, RoomOptions options) : name_(std::move(name)), options_(options) {}
    // A contest room: only ticket holders enter, whatever its open flag says, two of them at
    // most and each user id once, so that the first to arrive cannot keep the other out.
    static constexpr std::int32_t ContestPlayers = 2;
    void Guard() {
        guarded_ = true;
        options_.maxPlayers = ContestPlayers;
    }
    bool Guarded() const { return guarded_; }

    const std::string& Name() const { return name_; }
    const RoomOptions& Options() const { return options_; }
    void SetVisible(bool v) { options_.isVisible = v; }
    void SetOpen(bool v) { options_.isOpen = v; }
    const std::string& Scene() const { return scene_; }
    void SetScene(std::string scene) { scene_ = std::move(scene); }
    std::int32_t Master() const { return master_; }
    void SetMaster(std::int32_t actor) { master_ = actor; }
    // Whom the room counts against in the node's room quota.
    const std::string& Owner() const { return owner_; }
    void SetOwner(std::string owner) { owner_ = std::move(owner); }
    // Since when no player of the room has been active (0: someone is).
    std::int64_t UnattendedSince() const { return unattendedSinceMs_; }
    void SetUnattendedSince(std::int64_t ms) { unattendedSinceMs_ = ms; }

    bool IsFull() const;
    bool IsEmpty() const { return members_.empty(); }
    std::vector<Member>& Members() { return members_; }
    const std::vector<Member>& Members() const { return members_; }
    Member* Find(std::int32_t actor);
    bool HasInactive() const;
    bool HasUser(const std::string& userId) const;

    Member& Add(SessionId session, std::string userId, std::string nickName, std::string token);
    void Remove(std::int32_t actor);
    // The lowest-numbered active actor, or 0 when nobody is active.
    std::int32_t LowestActive() const;
    RoomSnapshot Snapshot() const;

private:
    std::string name_;
    RoomOptions options_;
    std::string scene_;
    std::string owner_;
    std::int32_t master_ = 0;
    std::int64_t unattendedSinceMs_ = 0;
    std::int32_t nextActor_ = 1;  // never reused within the room
    bool guarded_ = false;
    std::vector<Member> members_;  // ordered by actor number
};

}  // namespace Ludo::Room
