#pragma once
// The match's room link over the realtime room service client (WebSocket or in-process
// hub): events and room questions go straight to the service; the service's events reach
// the match through RoomLink::onEvent during the service's poll, on the game thread.
#include <functional>

#include "engine/RoomLink.h"
#include "net/room/RoomService.h"
#include "runtime/core/World.h"

namespace Com::Zorvani::Pavrelo {

class RoomServiceLink final : public RoomLink, private Ludo::Net::RoomServiceListener {
public:
    explicit RoomServiceLink(Ludo::Net::RoomService& service);
    ~RoomServiceLink() override;
    RoomServiceLink(const RoomServiceLink&) = delete;
    RoomServiceLink& operator=(const RoomServiceLink&) = delete;

    bool RaiseEvent(std::uint8_t code, const EventValue& content) override;
    bool InRoom() const override { return service_.InRoom(); }
    std::int32_t LocalActorNumber() const override { return service_.LocalActorNumber(); }
    bool IsMasterClient() const override { return service_.IsMasterClient(); }
    std::optional<std::int32_t> NextPlayer(std::int32_t actor) const override;
    void LeaveRoom() override {
        if (onLeave) onLeave();
        service_.LeaveRoom();
    }
    // Told when the match leaves the room for good.
    std::function<void()> onLeave;

    // Polls the service at the start of every frame of the current device, on its clock,
    // until this link ends.
    void PollEachFrame();

private:
    void OnEvent(const Ludo::Net::RoomEvent& event) override;

    Ludo::Net::RoomService& service_;
    Runtime::World* world_ = nullptr;
    Runtime::World::HookId pollHook_ = 0;
};

}  // namespace Com::Zorvani::Pavrelo
