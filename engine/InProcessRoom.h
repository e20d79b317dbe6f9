#pragma once
// A room of several devices inside one process, for tests and the simulator: each device
// has an endpoint with its own actor number (1, 2, ...); actor 1 is the master client.
// An event raised by one endpoint is queued for every other one and delivered when that
// endpoint is polled, on its own device's thread.
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/RoomLink.h"

namespace Com::Zorvani::Pavrelo {

class InProcessRoom {
public:
    explicit InProcessRoom(int players);
    ~InProcessRoom();

    class Endpoint : public RoomLink {
    public:
        bool RaiseEvent(std::uint8_t code, const EventValue& content) override;
        bool InRoom() const override { return inRoom; }
        void LeaveRoom() override { inRoom = false; }
        std::int32_t LocalActorNumber() const override { return actor_; }
        bool IsMasterClient() const override { return actor_ == 1; }
        std::optional<std::int32_t> NextPlayer(std::int32_t actor) const override;

        // Delivers what has arrived, in order.
        void Poll();
        // What has arrived and not been delivered is lost (a device that stopped).
        void Drop();
        // Makes this the device's link and polls it at the start of every frame of the
        // device (call on the device's thread, with its world current).
        void AttachToCurrentDevice();
        void DetachFromCurrentDevice();
        bool inRoom = true;
        // While set, what this endpoint raises is lost: a device out of reach.
        std::atomic<bool> silent = false;
        std::size_t Pending() const;
        // Queued events other than those of the given codes (streams such as the ring).
        std::size_t PendingExcept(std::initializer_list<std::uint8_t> codes) const;

    private:
        friend class InProcessRoom;
        struct Queued {
            std::uint8_t code;
            std::int32_t sender;
            EventValue content;
        };
        InProcessRoom* room_ = nullptr;
        std::int32_t actor_ = 0;
        // Slots are reused: copying into a slot that held an event of the same shape
        // allocates nothing, so a steady stream of events costs no heap work.
        struct Queue {
            std::vector<Queued> slots;
            std::size_t count = 0;
        };
        mutable std::mutex mutex_;
        Queue inbox_, delivering_;
        std::uint32_t hook_ = 0;
    };

    Endpoint& Player(int index) { return *endpoints_[index]; }
    int Players() const { return static_cast<int>(endpoints_.size()); }

    // Told of every event the room relays, in relay order, as a room's record keeps them
    // (set before the devices start; called on the sender's thread, one call at a time).
    std::function<void(std::int32_t sender, std::uint8_t code, const EventValue& content)> onRelayed;

private:
    std::vector<std::unique_ptr<Endpoint>> endpoints_;
    std::mutex relayMutex_;
};

}  // namespace Com::Zorvani::Pavrelo
