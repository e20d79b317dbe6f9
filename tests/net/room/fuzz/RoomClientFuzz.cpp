// The room client reading whatever a server (or anything posing as one) sends: arbitrary
// WebSocket messages, each delivered in a poll of its own, while a listener acts on the
// reports the way the game does (joins a room, raises events, rejoins after a drop). The
// client may disconnect; it must never crash or break its own state.
// Input: repeated [length: 2 bytes, big-endian][message bytes]; the last message takes the rest.
#include "net/room/RoomClient.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

namespace {

using namespace Ludo::Net;

class ScriptedClient final : public RoomClient {
public:
    std::deque<std::string> arriving;
    int opens = 0;

protected:
    void TransportOpen(const std::string&) override {
        ++opens;
        open_ = true;
        justOpened_ = true;
    }
    void TransportSend(const std::string& bytes) override {
        if (!open_) std::abort();  // nothing is sent on a closed link
        sent_ += bytes.size();
    }
    void TransportClose(bool) override { open_ = false; }
    void TransportPoll() override {
        if (!open_) return;
        if (justOpened_) {
            justOpened_ = false;
            OnTransportOpened();
            return;
        }
        if (arriving.empty()) return;
        std::string message = std::move(arriving.front());
        arriving.pop_front();
        OnTransportBytes(message);
    }
    std::string CurrentHost() const override { return "127.0.0.1"; }

private:
    bool open_ = false, justOpened_ = false;
    std::size_t sent_ = 0;
};

class ActingListener final : public RoomServiceListener {
public:
    explicit ActingListener(RoomClient& client) : client_(client) {}
    void OnConnectedToMaster() override { client_.JoinOrCreateRoom("fuzz-room", {true, true, 2, 1000}); }
    void OnJoinedRoom() override { Check(); client_.RaiseEvent(1, RoomValue{}); }
    void OnPlayerEnteredRoom(const Player&) override { Check(); }
    void OnPlayerLeftRoom(const Player&) override { Check(); }
    void OnMasterClientSwitched(const Player&) override { Check(); }
    void OnEvent(const RoomEvent&) override { Check(); }
    void OnDisconnected(DisconnectCause) override {
        if (rejoins_++ < 2) client_.ReconnectAndRejoin();
    }

private:
    // What the client reports of its room must agree with itself.
    void Check() {
        if (!client_.InRoom()) return;
        const auto players = client_.PlayerList();
        if (static_cast<int>(players.size()) != client_.PlayerCount()) std::abort();
        for (const auto& p : players)
            if (!client_.FindPlayer(p.actorNumber)) std::abort();
        if (!players.empty() && !client_.NextPlayer(players.front().actorNumber)) std::abort();
    }
    RoomClient& client_;
    int rejoins_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScriptedClient client;
    ActingListener listener(client);
    client.AddListener(&listener);
    for (std::size_t i = 0; i < size;) {
        std::size_t length = size - i;
        if (size - i >= 2) {
            length = std::min<std::size_t>((std::size_t(data[i]) << 8 | data[i + 1]), size - i - 2);
            i += 2;
        }
        client.arriving.emplace_back(reinterpret_cast<const char*>(data + i), length);
        i += length;
    }
    AppSettings settings;
    settings.appId = "fuzz";
    settings.serverAddress = "ws://127.0.0.1:1";
    client.ConnectUsingSettings(settings);
    std::int64_t now = 0;
    for (int polls = 0; polls < 64 && (!client.arriving.empty() || polls < 4); ++polls) {
        client.Poll(now);
        now += 50;
    }
    client.Disconnect();
    client.Poll(now);
    client.RemoveListener(&listener);
    return 0;
}
