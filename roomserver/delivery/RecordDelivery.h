#pragma once
// The records of contest rooms, taken to the backend once closed (docs/fair-play.md): each is
// posted whole over pinned HTTPS with this server's key. A record stays in the record folder
// until the backend has it: a delivery that finds no backend (no connection, no answer, a 5xx
// or 429 answer) is tried again after 1, 2, 4 ... 60 s, and records closed but not delivered
// when the server stopped are taken up again at its next start. Beside each record a mark says
// how it ended: FILE.sent (the backend keeps it) or FILE.refused (the backend refused it; logged).
#include "delivery/PinnedPost.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Ludo::Room {

class RecordDelivery {
public:
    // `wanted`: whether the record of a room goes to the backend (the contest rooms).
    RecordDelivery(BackendTarget target, std::filesystem::path folder, std::function<bool(const std::string&)> wanted);
    ~RecordDelivery();

    // Takes up the folder's closed records not yet delivered, then delivers as they come.
    void Start();
    // A closed record, whole in its file (any thread).
    void Deliver(const std::filesystem::path& file, const std::string& room);
    // Tries each record still waiting once more, for up to `drain` in all; the rest stays on
    // disk for the next start.
    void Stop(std::chrono::milliseconds drain);

    static constexpr const char* Route = "roomserver/record";

private:
    using Clock = std::chrono::steady_clock;
    struct Item {
        std::filesystem::path file;
        Clock::time_point due;
        int failures = 0;
        bool triedInDrain = false;
    };
    enum class Outcome { Sent, Refused, Retry };

    void Run();
    Outcome Attempt(const Item& item, std::chrono::milliseconds timeout);
    void Mark(const std::filesystem::path& file, const char* extension);

    BackendTarget target_;
    std::filesystem::path folder_;
    std::function<bool(const std::string&)> wanted_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Item> items_;
    bool stopping_ = false;
    Clock::time_point drainUntil_;
    std::thread thread_;
};

}  // namespace Ludo::Room
