#pragma once
// The real backend and room server of a fair-play deployment on loopback: the backend signs
// room tickets and keeps the records the room server delivers; the room server admits only
// ticket holders to contest rooms and posts each closed contest record to the backend over
// pinned HTTPS with its own key. Contests, tickets and uploads through the backend's real
// endpoints; `ludo` devices and room clients as the players.
#include "tests/devbackend/BackendFixture.h"
#include "tests/roomserver/RoomTestClients.h"
#include "tests/roomserver/ServerProcess.h"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace FairPlayTest {

namespace fs = std::filesystem;
using BackendTest::Backend;
using BackendTest::Reply;

struct Player {
    std::string userId;
    std::string token;  // "Bearer ..."
    std::string hostMessage;
};

struct Contest {
    std::string id, room;
    Player a, b;
};

// A `ludo` process: headless, its own data folder and log.
class Device {
public:
    Device(const fs::path& folder, const std::string& name, const fs::path& config, const std::string& hostMessage,
           std::vector<std::string> flags);
    ~Device();
    // Waits for the process to end; its exit code, or -1 after `seconds` (then it is killed).
    int Wait(double seconds);
    void Kill();
    std::string Log() const;
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
    // Waits until the log holds `text`.
    bool WaitFor(const std::string& text, double seconds) const;

private:
    pid_t pid_ = -1;
    fs::path out_, err_;
};

class Stack {
public:
    // `evidenceSeconds`: how long a verdict waits for a record.
    explicit Stack(int evidenceSeconds = 300);
    ~Stack();

    Backend& backend() { return *backend_; }
    // The room server (again), with the settings of fair play; its records signed with
    // `recordKey` (default: the key the backend trusts).
    void StartRoomServer(const fs::path& recordKey = {});
    // SIGTERM: the server closes its rooms and delivers their records on the way out.
    void StopRoomServer();
    std::string RoomAddress() const { return room_->Address(); }

    Contest CreateContest(int lockSeconds = 20);
    // The ticket a verification gives the player.
    std::string Ticket(const Contest& contest, const Player& player);
    Reply Upload(const Contest& contest, const Player& player, const std::string& result, const std::string& reason);
    nlohmann::json Show(const Contest& contest);
    // Waits until `contest show` satisfies `done`.
    bool ShowUntil(const Contest& contest, const std::function<bool(const nlohmann::json&)>& done, double seconds);

    // A `ludo` device of `player` at `speed` times real time.
    std::unique_ptr<Device> StartDevice(const std::string& name, const Player& player, std::vector<std::string> flags);

    fs::path folder;
    static constexpr int Speed = 8;

private:
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Ludo::Room::Testing::ServerProcess> room_;
    std::string ticketKey_;  // the backend's, hex
    fs::path recordKey_, roomServerKey_, records_, clientConfig_;
};

}  // namespace FairPlayTest
