/*
 * Keeps the member list of a room and answers questions about it. Add appends under a rising actor
 * number, so the list stays in actor order without sorting and LowestActive can stop at the first
 * active entry. Inactive members stay listed until they are removed.
 */
#include "Room.h"

#include <algorithm>

namespace Ludo::Room {

bool Room::IsFull() const {
    // A maxPlayers of zero or less means no limit. Inactive members still take up a place.
    return options_.maxPlayers > 0 && members_.size() >= static_cast<std::size_t>(options_.maxPlayers);
}

Member* Room::Find(std::int32_t actor) {
    for (auto& m : members_)
        if (m.info.actorNumber == actor) return &m;
    return nullptr;
}

bool Room::HasInactive() const {
    return std::any_of(members_.begin(), members_.end(), [](const Member& m) { return !m.info.isActive; });
}

bool Room::HasUser(const std::string& userId) const {
    return std::any_of(members_.begin(), members_.end(), [&](const Member& m) { return m.info.userId == userId; });
}

Member& Room::Add(SessionId session, std::string userId, std::string nickName, std::string token) {
    Member m;
    m.info = PlayerInfo{nextActor_++, std::move(userId), std::move(nickName), true};
    m.session = session;
    m.rejoinToken = std::move(token);
    members_.push_back(std::move(m));
    // The reference points into members_, so a later Add or Remove may leave it dangling.
    return members_.back();
}

void Room::Remove(std::int32_t actor) {
    std::erase_if(members_, [&](const Member& m) { return m.info.actorNumber == actor; });
}

std::int32_t Room::LowestActive() const {
    for (const auto& m : members_)
        if (m.info.isActive) return m.info.actorNumber;
    return 0;
}

RoomSnapshot Room::Snapshot() const {
    RoomSnapshot s{name_, options_, master_, scene_, {}};
    s.players.reserve(members_.size());
    for (const auto& m : members_) s.players.push_back(m.info);
    return s;
}

}  // namespace Ludo::Room
