#pragma once
// The clients of a load run, spread over a few threads, each thread with its
// own io_context, send timetable and histogram.
#include <utility>  // before Asio: its awaitable.hpp needs std::exchange

#include "Histogram.h"

#include <boost/asio.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace RoomLoad {

namespace net = boost::asio;
using tcp = net::ip::tcp;

struct RunOptions {
    int matches = 100;
    double seconds = 10;
    double rate = 60;
    int threads = 4;
    bool idle = false;
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    std::vector<std::uint16_t> ports;  // several nodes: the two sides of match m start on ports m and m+1 (mod size)
    std::string appId = "roomload";
};

// Microseconds on a clock shared by every thread of the tool, as an int32 that wraps.
std::int32_t StampUs();
std::int64_t NowUs();

struct ThreadState;

// One client of a match: gets into the match's room, sends, counts what arrives.
class LoadClient {
public:
    LoadClient(ThreadState& thread, int match, int side) : thread_(thread), match_(match), side_(side) {}
    virtual ~LoadClient() = default;
    virtual void Start() = 0;
    virtual void SendEvent(std::uint8_t code, std::uint32_t seq) = 0;
    virtual void KeepAlive() {}
    virtual void Stop() = 0;
    // Writes what was queued for it during this pass of its thread's loop (see ThreadState::QueueWrite).
    virtual void WritePass() {}

    bool Ready() const { return ready_ && !failed_; }
    std::int64_t FailedAtUs() const { return failedAtUs_; }
    std::uint16_t CurrentPort() const { return currentPort_; }
    bool Failed() const { return failed_; }
    int Match() const { return match_; }
    int Side() const { return side_; }
    std::uint64_t sent[2] = {0, 0};
    std::uint64_t received[2] = {0, 0};

protected:
    void Received(std::uint8_t code, std::uint32_t seq, std::int32_t stampUs);
    ThreadState& thread_;
    int match_, side_;
    void MarkFailed() {
        if (!failed_) failedAtUs_ = NowUs();
        failed_ = true;
    }
    bool ready_ = false, failed_ = false;
    std::int64_t failedAtUs_ = 0;
    std::uint16_t currentPort_ = 0;
    std::uint32_t nextSeq_[2] = {0, 0};
};

struct ThreadState {
    net::io_context ioc{1};
    Histogram histogram;
    bool recording = true;  // latencies go to the histogram
    std::uint64_t outOfOrder = 0;
    std::vector<std::unique_ptr<LoadClient>> clients;

    // The client's WritePass runs once the handlers ready in this pass are done: what a
    // client queued meanwhile goes out in one write.
    void QueueWrite(LoadClient& client) {
        writers_.push_back(&client);
        if (writePosted_) return;
        writePosted_ = true;
        net::post(ioc, [this] {
            writePosted_ = false;
            writing_.swap(writers_);
            for (auto* c : writing_) c->WritePass();
            writing_.clear();
        });
    }

private:
    std::vector<LoadClient*> writers_, writing_;
    bool writePosted_ = false;
};

using ClientFactory = std::function<std::unique_ptr<LoadClient>(ThreadState&, int match, int side)>;

struct RunResult {
    std::uint64_t sent = 0, delivered = 0, missing = 0, outOfOrder = 0;
    std::uint64_t missingUnbroken = 0;  // in matches whose two clients both stayed connected
    int readyClients = 0, failedClients = 0;
    Histogram histogram;
};

class Fleet {
public:
    Fleet(RunOptions options, ClientFactory factory);
    ~Fleet();
    // Connects every client; false if not all got ready within the time limit.
    bool Connect(double limitSeconds);
    // The timetable: events at `rate` Hz plus code 2 every 2 s, for `seconds` (the measured
    // window: `onWindow` is called at its start and end), then for `countSeconds` more (the
    // counting window, latencies not recorded; `onWindow` again at its start and end), then a
    // drain until nothing more arrives.
    enum class Window { Start, End, CountStart, CountEnd };
    void Send(const std::function<void(Window)>& onWindow, double countSeconds = 0);
    // Events received so far, by every client.
    std::uint64_t Delivered();
    // Idle: only keeps the connections alive for `seconds`.
    void Hold(double seconds);
    RunResult Collect();
    // What each client ended with: its port, and when it failed (0: never).
    std::vector<std::pair<std::uint16_t, std::int64_t>> Endings();

private:
    void RunThreads();
    void StopThreads();
    template <class F> void OnEachThread(F f);

    RunOptions options_;
    std::vector<std::unique_ptr<ThreadState>> threads_;
    std::vector<std::thread> runners_;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> guards_;
};

}  // namespace RoomLoad
