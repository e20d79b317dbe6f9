#pragma once
// What the match needs of the realtime room service: raise an event to the other player,
// receive the other player's events with the sender's actor number, and a few questions
// about the room. The app wires it to the room service client; tests use InProcessRoom.
// Device-scoped: RoomLink::Current() is this device's link (none outside a room).
#include <cstdint>
#include <optional>

#include "roomprotocol/RoomValue.h"
#include "runtime/core/Event.h"

namespace Com::Zorvani::Pavrelo {

using EventValue = Ludo::Room::RoomValue;
using EventArray = Ludo::Room::RoomArray;
using PlayerRef = Ludo::Room::PlayerRef;

struct ReceivedEvent {
    std::uint8_t code = 0;
    std::int32_t senderActor = 0;
    const EventValue* content = nullptr;
};

class RoomLink {
public:
    virtual ~RoomLink() = default;

    // Sends reliably, in order, to every other player of the room; false when not in one.
    virtual bool RaiseEvent(std::uint8_t code, const EventValue& content) = 0;
    virtual bool InRoom() const = 0;
    // Leaves the room and its lobby (a match left for good).
    virtual void LeaveRoom() {}
    virtual std::int32_t LocalActorNumber() const = 0;
    virtual bool IsMasterClient() const = 0;
    // The player after `actor` in actor order, wrapping round.
    virtual std::optional<std::int32_t> NextPlayer(std::int32_t actor) const = 0;

    // Events of the other players, delivered on this device's main thread.
    Runtime::Event<const ReceivedEvent&> onEvent;

    static RoomLink* Current();
    static void SetCurrent(RoomLink* link);
};

}  // namespace Com::Zorvani::Pavrelo
