#include "Fleet.h"

#include <chrono>
#include <future>
#include <queue>
#include <random>

namespace RoomLoad {

namespace {
const std::int64_t epochUs = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
               .count() - epochUs;
}

// The mask keeps the stamp non-negative; it wraps after 2^31 us, about 35.8 minutes. The clock
// counts from this process's epochUs, so stamps compare only within one process.
std::int32_t StampUs() { return static_cast<std::int32_t>(NowUs() & 0x7fffffff); }

void LoadClient::Received(std::uint8_t code, std::uint32_t seq, std::int32_t stampUs) {
    int c = code == 2 ? 1 : 0;
    ++received[c];
    if (seq != nextSeq_[c]) ++thread_.outOfOrder;
    nextSeq_[c] = seq + 1;
    std::int32_t latency = (StampUs() - stampUs) & 0x7fffffff;
    if (thread_.recording) thread_.histogram.Add(latency);
}

Fleet::Fleet(RunOptions options, ClientFactory factory) : options_(std::move(options)) {
    int threads = std::max(1, options_.threads);
    for (int i = 0; i < threads; ++i) threads_.push_back(std::make_unique<ThreadState>());
    // Both clients of a match live on one tool thread.
    for (int m = 0; m < options_.matches; ++m)
        for (int side = 0; side < 2; ++side) {
            // Partners are pushed one after the other, and Collect relies on that pairing. With 4
            // threads, match 5 goes to thread 1 as its clients 2 and 3.
            auto& t = *threads_[m % threads];
            t.clients.push_back(factory(t, m, side));
        }
    RunThreads();
}

Fleet::~Fleet() { StopThreads(); }

void Fleet::RunThreads() {
    for (auto& t : threads_) {
        // Without the guard, run() would return once its loop had no work left, and later posts
        // would never run.
        guards_.push_back(net::make_work_guard(t->ioc));
        runners_.emplace_back([&ioc = t->ioc] { ioc.run(); });
    }
}

void Fleet::StopThreads() {
    // This needs the loops still running, so it comes before the guards go and the contexts stop.
    OnEachThread([](ThreadState& t) {
        for (auto& c : t.clients) c->Stop();
    });
    guards_.clear();
    for (auto& t : threads_) t->ioc.stop();
    for (auto& r : runners_)
        if (r.joinable()) r.join();
    runners_.clear();
}

// Runs f once on each loop thread, concurrently, and blocks until all are done. That wait is what
// lets callers capture locals by reference, but shared results need an atomic or a mutex. Calling
// it from a loop thread would deadlock, since that thread would wait for its own queue.
template <class F>
void Fleet::OnEachThread(F f) {
    std::vector<std::future<void>> done;
    for (auto& t : threads_) {
        auto task = std::make_shared<std::packaged_task<void()>>([&f, &t] { f(*t); });
        done.push_back(task->get_future());
        net::post(t->ioc, [task] { (*task)(); });
    }
    for (auto& d : done) d.wait();
}

bool Fleet::Connect(double limitSeconds) {
    // Start in small waves so that the listen backlog never overflows.
    std::size_t perThread = 0;
    for (auto& t : threads_) perThread = std::max(perThread, t->clients.size());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    const std::size_t wave = 64;
    for (std::size_t first = 0; first < perThread; first += wave) {
        OnEachThread([&](ThreadState& t) {
            for (std::size_t i = first; i < std::min(first + wave, t.clients.size()); ++i) t.clients[i]->Start();
        });
        while (std::chrono::steady_clock::now() < deadline) {
            // Failed clients do not count as starting, so they cannot hold back a wave. With 4
            // threads the next wave begins once at most 64 of up to 256 clients are still
            // starting; after the deadline the remaining waves start without waiting.
            std::atomic<long> starting{0};
            OnEachThread([&](ThreadState& t) {
                for (std::size_t i = first; i < std::min(first + wave, t.clients.size()); ++i)
                    if (!t.clients[i]->Ready() && !t.clients[i]->Failed()) ++starting;
            });
            // Each wave waits for most of itself: a match is ready only with both sides in.
            if (starting.load() <= static_cast<long>(threads_.size() * wave / 4)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Here a failed client does count as not ready, so one that stays failed makes Connect use up
    // the limit and return false.
    while (std::chrono::steady_clock::now() < deadline) {
        std::atomic<long> notReady{0};
        OnEachThread([&](ThreadState& t) {
            for (auto& c : t.clients)
                if (!c->Ready()) ++notReady;
        });
        if (notReady == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

namespace {
// Sends every client's events on its own fixed timetable.
class Timetable : public std::enable_shared_from_this<Timetable> {
public:
    Timetable(ThreadState& t, double rate, std::int64_t startUs, std::int64_t endUs, std::mt19937& rng)
        : t_(t), periodUs_(1e6 / rate), endUs_(endUs), timer_(t.ioc) {
        // Random phases keep the clients from sending in lockstep: at 60 Hz each first event falls
        // within 16.7 ms of the start, and each first code 2 event within 2 s.
        std::uniform_real_distribution<double> phase(0, periodUs_), slow(0, 2e6);
        for (std::size_t i = 0; i < t.clients.size(); ++i) {
            queue_.push({startUs + phase(rng), i, 1, 0});
            queue_.push({startUs + slow(rng), i, 2, 0});
        }
    }
    void Run() {
        timer_.expires_after(std::chrono::microseconds(500));
        // The handler owns a reference to the object, so it must be created by make_shared and is
        // freed once no timer is pending.
        timer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            if (!ec) self->Due();
        });
    }

private:
    struct Slot {
        double atUs;
        std::size_t client;
        std::uint8_t code;
        std::uint32_t seq;
        bool operator>(const Slot& o) const { return atUs > o.atUs; }
    };
    void Due() {
        auto now = static_cast<double>(NowUs());
        // Catches up on everything that fell due since the last tick, earliest first.
        while (!queue_.empty() && queue_.top().atUs <= now) {
            Slot s = queue_.top();
            queue_.pop();
            if (s.atUs >= static_cast<double>(endUs_)) continue;
            auto& c = *t_.clients[s.client];
            if (c.Ready()) {
                c.SendEvent(s.code, s.seq);
                ++c.sent[s.code == 2 ? 1 : 0];
            }
            // The next time derives from the planned one, not from now, so late ticks do not lower
            // the rate. The sequence number advances even when the client was not ready and
            // nothing was sent.
            queue_.push({s.atUs + (s.code == 2 ? 2e6 : periodUs_), s.client, s.code, s.seq + 1});
        }
        // Slots at or past the end are not requeued, so the queue runs empty and the timer stops.
        if (!queue_.empty()) Run();
    }
    ThreadState& t_;
    double periodUs_;
    std::int64_t endUs_;
    net::steady_timer timer_;
    std::priority_queue<Slot, std::vector<Slot>, std::greater<Slot>> queue_;
};

class KeepAlive : public std::enable_shared_from_this<KeepAlive> {
public:
    KeepAlive(ThreadState& t, std::int64_t endUs) : t_(t), endUs_(endUs), timer_(t.ioc) {}
    void Run() {
        timer_.expires_after(std::chrono::seconds(1));
        timer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            if (ec || NowUs() > self->endUs_) return;
            for (auto& c : self->t_.clients) c->KeepAlive();
            self->Run();
        });
    }

private:
    ThreadState& t_;
    std::int64_t endUs_;
    net::steady_timer timer_;
};
}  // namespace

void Fleet::Send(const std::function<void(Window)>& onWindow, double countSeconds) {
    auto startUs = NowUs() + 200000;
    auto endUs = startUs + static_cast<std::int64_t>(options_.seconds * 1e6);
    auto countEndUs = endUs + static_cast<std::int64_t>(countSeconds * 1e6);
    std::mt19937 rng(7);
    OnEachThread([&](ThreadState& t) {
        std::make_shared<Timetable>(t, options_.rate, startUs, countEndUs, rng)->Run();
        std::make_shared<KeepAlive>(t, countEndUs + 3000000)->Run();
    });
    std::this_thread::sleep_for(std::chrono::microseconds(startUs - NowUs()));
    onWindow(Window::Start);
    std::this_thread::sleep_for(std::chrono::microseconds(endUs - NowUs()));
    onWindow(Window::End);
    if (countSeconds > 0) {
        OnEachThread([](ThreadState& t) { t.recording = false; });
        onWindow(Window::CountStart);
        std::this_thread::sleep_for(std::chrono::microseconds(countEndUs - NowUs()));
        onWindow(Window::CountEnd);
    }
    // Drain: until nothing more arrives for half a second (at most 20 s).
    std::uint64_t last = ~0ull;
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::uint64_t got = Delivered();
        if (got == last) break;
        last = got;
    }
    OnEachThread([](ThreadState& t) { t.recording = true; });
}

std::uint64_t Fleet::Delivered() {
    std::atomic<std::uint64_t> got{0};
    OnEachThread([&](ThreadState& t) {
        for (auto& c : t.clients) got += c->received[0] + c->received[1];
    });
    return got.load();
}

void Fleet::Hold(double seconds) {
    auto endUs = NowUs() + static_cast<std::int64_t>(seconds * 1e6);
    OnEachThread([&](ThreadState& t) { std::make_shared<KeepAlive>(t, endUs)->Run(); });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Entries are grouped by thread, in the order the threads get the lock, not by match number.
std::vector<std::pair<std::uint16_t, std::int64_t>> Fleet::Endings() {
    std::vector<std::pair<std::uint16_t, std::int64_t>> out;
    std::mutex lock;
    OnEachThread([&](ThreadState& t) {
        std::lock_guard guard(lock);
        for (auto& c : t.clients) out.emplace_back(c->CurrentPort(), c->Failed() ? c->FailedAtUs() : 0);
    });
    return out;
}

RunResult Fleet::Collect() {
    RunResult r;
    std::mutex lock;
    OnEachThread([&](ThreadState& t) {
        std::lock_guard guard(lock);
        r.histogram.Merge(t.histogram);
        r.outOfOrder += t.outOfOrder;
        // What a client sent is what its match partner should have received.
        for (std::size_t i = 0; i + 1 < t.clients.size(); i += 2) {
            auto& a = *t.clients[i];
            auto& b = *t.clients[i + 1];
            // Loss is clamped per direction and code, so a surplus cannot hide it: 10 sent with 8
            // received one way, and 10 with 12 the other, gives 2 missing although both totals are
            // 20.
            for (int c = 0; c < 2; ++c) {
                r.sent += a.sent[c] + b.sent[c];
                r.delivered += b.received[c] + a.received[c];
                std::uint64_t missing = (a.sent[c] > b.received[c] ? a.sent[c] - b.received[c] : 0) +
                                        (b.sent[c] > a.received[c] ? b.sent[c] - a.received[c] : 0);
                r.missing += missing;
                if (!a.Failed() && !b.Failed()) r.missingUnbroken += missing;
            }
        }
        for (auto& c : t.clients) {
            if (c->Ready()) ++r.readyClients;
            if (c->Failed()) ++r.failedClients;
        }
    });
    return r;
}

}  // namespace RoomLoad
