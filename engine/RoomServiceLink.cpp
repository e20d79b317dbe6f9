/*
 * Adapts the room service to RoomLink: requests pass straight through, and the service's events
 * return by OnEvent to the onEvent listeners. PollEachFrame drives the service from the world's
 * frames.
 */
#include "engine/RoomServiceLink.h"

#include <cmath>

namespace Com::Zorvani::Pavrelo {

RoomServiceLink::RoomServiceLink(Ludo::Net::RoomService& service) : service_(service) {
    service_.AddListener(this);
}

RoomServiceLink::~RoomServiceLink() {
    service_.RemoveListener(this);
    // The hook captures this, so it must go too, but world_ is used only if it is still the
    // current world.
    if (pollHook_ && world_ == &Runtime::World::Current()) world_->RemoveHook(pollHook_);
    if (RoomLink::Current() == this) RoomLink::SetCurrent(nullptr);
}

bool RoomServiceLink::RaiseEvent(std::uint8_t code, const EventValue& content) {
    return service_.RaiseEvent(code, content);
}

std::optional<std::int32_t> RoomServiceLink::NextPlayer(std::int32_t actor) const {
    auto next = service_.NextPlayer(actor);
    if (!next) return std::nullopt;
    return next->actorNumber;
}

void RoomServiceLink::PollEachFrame() {
    if (pollHook_) return;
    world_ = &Runtime::World::Current();
    pollHook_ = world_->AddHook(Runtime::FrameStage::Input, [this] {
        // Clock seconds become whole milliseconds: 1.5 gives 1500.
        auto ms = static_cast<std::int64_t>(std::llround(world_->GetClock().Time() * 1000.0));
        service_.Poll(ms);
    });
}

void RoomServiceLink::OnEvent(const Ludo::Net::RoomEvent& event) {
    // content points into the service's event, so listeners must copy what they keep.
    ReceivedEvent received{event.code, event.senderActor, &event.content};
    onEvent.Invoke(received);
}

}  // namespace Com::Zorvani::Pavrelo
