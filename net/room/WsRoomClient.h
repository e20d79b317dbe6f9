#pragma once
// The room service over WebSocket (Boost.Beast) to ludo-roomserver. It owns
// an io_context that only Poll runs, so every completion, report and event
// happens on the thread that calls Poll.
#include "RoomClient.h"

#include <memory>

namespace Ludo::Net {

class WsRoomClient final : public RoomClient {
public:
    WsRoomClient();
    ~WsRoomClient() override;

    // Test hook: stop sending and receiving without closing the socket, as a
    // network that silently lost the path would.
    void SimulateNetworkLoss(bool lost);

protected:
    void TransportOpen(const std::string& address) override;
    void TransportSend(const std::string& bytes) override;
    void TransportClose(bool graceful) override;
    void TransportPoll() override;
    std::string CurrentHost() const override;

private:
    struct Link;
    friend struct Link;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Ludo::Net
