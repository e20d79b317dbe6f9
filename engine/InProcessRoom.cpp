/*
 * Relays events between endpoints that live in one process. RaiseEvent copies the content into the
 * inbox of the other endpoints still in the room, under that inbox's own mutex; Poll later swaps
 * the inbox out and calls the listeners with no lock held. An attached endpoint is polled by a
 * hook in its world's Input stage, so it must be detached while that same world is current.
 */
#include "engine/InProcessRoom.h"

#include <algorithm>

#include "runtime/core/World.h"

namespace Com::Zorvani::Pavrelo {

InProcessRoom::InProcessRoom(int players) {
    for (int i = 0; i < players; ++i) {
        auto e = std::make_unique<Endpoint>();
        e->room_ = this;
        e->actor_ = i + 1;
        endpoints_.push_back(std::move(e));
    }
}

InProcessRoom::~InProcessRoom() = default;

bool InProcessRoom::Endpoint::RaiseEvent(std::uint8_t code, const EventValue& content) {
    if (!inRoom) return false;
    if (silent) return true;
    if (room_->onRelayed) {
        std::lock_guard lock(room_->relayMutex_);
        room_->onRelayed(actor_, code, content);
    }
    for (auto& other : room_->endpoints_) {
        if (other.get() == this || !other->inRoom) continue;
        std::lock_guard lock(other->mutex_);
        Queue& q = other->inbox_;
        // The queue's length is count, not slots.size(): slots beyond it hold old events kept for
        // reuse. With 3 slots and a count of 1 the new event overwrites slot 1; the vector grows
        // only when count has reached 3.
        if (q.count == q.slots.size()) q.slots.push_back({code, actor_, content});
        else {
            Queued& slot = q.slots[q.count];
            slot.code = code;
            slot.sender = actor_;
            slot.content = content;
        }
        ++q.count;
    }
    return true;
}

std::optional<std::int32_t> InProcessRoom::Endpoint::NextPlayer(std::int32_t actor) const {
    const int n = room_->Players();
    if (n == 0) return std::nullopt;
    // Actor numbers start at 1, so with two players actor 1 gives 1 % 2 + 1 = 2, and actor 2 wraps
    // to 1.
    int next = actor % n + 1;
    return next;
}

std::size_t InProcessRoom::Endpoint::Pending() const {
    std::lock_guard lock(mutex_);
    return inbox_.count;
}

std::size_t InProcessRoom::Endpoint::PendingExcept(std::initializer_list<std::uint8_t> codes) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (std::size_t i = 0; i < inbox_.count; ++i)
        if (std::find(codes.begin(), codes.end(), inbox_.slots[i].code) == codes.end()) ++n;
    return n;
}

void InProcessRoom::Endpoint::Poll() {
    {
        std::lock_guard lock(mutex_);
        // After the swap, events that arrive during delivery wait in inbox_ for the next Poll.
        std::swap(delivering_, inbox_);
        inbox_.count = 0;
    }
    for (std::size_t i = 0; i < delivering_.count; ++i) {
        const Queued& q = delivering_.slots[i];
        onEvent.Invoke(ReceivedEvent{q.code, q.sender, &q.content});
    }
    delivering_.count = 0;
}

void InProcessRoom::Endpoint::Drop() {
    std::lock_guard lock(mutex_);
    inbox_.count = 0;
}

void InProcessRoom::Endpoint::AttachToCurrentDevice() {
    RoomLink::SetCurrent(this);
    hook_ = Runtime::World::Current().AddHook(Runtime::FrameStage::Input, [this] { Poll(); });
}

void InProcessRoom::Endpoint::DetachFromCurrentDevice() {
    if (RoomLink::Current() == this) RoomLink::SetCurrent(nullptr);
    if (hook_) Runtime::World::Current().RemoveHook(hook_);
    hook_ = 0;
}

}  // namespace Com::Zorvani::Pavrelo
