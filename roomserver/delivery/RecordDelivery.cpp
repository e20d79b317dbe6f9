/*
 * Keeps a queue of record files and posts them one at a time from its own thread. Start fills the
 * queue from the folder before the thread runs, Deliver adds to it from other threads, and Stop
 * ends the thread after a last round. The mutex guards the queue and the stop state and is let go
 * during each post. The folder is the lasting state: a wanted, closed record without a mark is
 * found again by the next Start, so the queue itself need not be saved.
 */
#include "delivery/RecordDelivery.h"

#include "roomprotocol/record/RecordFormat.h"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Ludo::Room {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds AttemptTimeout{10000};
constexpr int MaxBackoffSeconds = 60;

std::optional<std::string> Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether the record ends with its closing entry (one cut short by a killed server never will).
bool IsClosed(const std::string& text) {
    // Trailing newlines are skipped, then the last line is cut out. For the lines ab and cd, each
    // with its newline, end is 4, start is 2, and the piece parsed is the 2 characters from 3.
    auto end = text.find_last_not_of('\n');
    if (end == std::string::npos) return false;
    auto start = text.rfind('\n', end);
    auto last = Record::FromJsonLine(std::string_view(text).substr(start == std::string::npos ? 0 : start + 1,
                                                                   end - (start == std::string::npos ? 0 : start + 1) + 1));
    return last && last->kind == Record::EntryKind::Close;
}

// The room a record file is named after (its name starts with the room name in hex).
std::optional<std::string> RoomOf(const fs::path& file) {
    const std::string name = file.filename().string();
    return Record::Unhex(name.substr(0, name.find('-')));
}

}  // namespace

RecordDelivery::RecordDelivery(BackendTarget target, fs::path folder, std::function<bool(const std::string&)> wanted)
    : target_(std::move(target)), folder_(std::move(folder)), wanted_(std::move(wanted)) {}

RecordDelivery::~RecordDelivery() { Stop(std::chrono::milliseconds(0)); }

void RecordDelivery::Start() {
    std::error_code ec;
    std::vector<fs::path> waiting;
    for (const auto& item : fs::directory_iterator(folder_, ec)) {
        const fs::path& file = item.path();
        if (file.extension() != ".jsonl" || !item.is_regular_file(ec)) continue;
        // Either mark settles a record: a refused one is not posted again at later starts unless
        // its mark is removed.
        if (fs::exists(file.string() + ".sent", ec) || fs::exists(file.string() + ".refused", ec)) continue;
        auto room = RoomOf(file);
        if (!room || !wanted_(*room)) continue;
        auto text = Slurp(file);
        if (text && IsClosed(*text)) waiting.push_back(file);
    }
    std::sort(waiting.begin(), waiting.end());
    if (!waiting.empty()) spdlog::info("{} match record(s) still to be delivered to the backend", waiting.size());
    {
        std::lock_guard lock(mutex_);
        // Due at once and queued before the thread exists. Due times do not decrease along the
        // sorted list, so these records get their first attempt in name order.
        for (auto& file : waiting) items_.push_back({file, Clock::now()});
    }
    thread_ = std::thread([this] { Run(); });
}

void RecordDelivery::Deliver(const fs::path& file, const std::string& room) {
    if (!wanted_(room)) return;
    std::lock_guard lock(mutex_);
    if (stopping_) return;  // taken up at the next start
    items_.push_back({file, Clock::now()});
    wake_.notify_one();
}

void RecordDelivery::Stop(std::chrono::milliseconds drain) {
    {
        std::lock_guard lock(mutex_);
        // A second call, such as the destructor's after an explicit Stop, finds the thread already
        // joined and has nothing to do.
        if (stopping_ && !thread_.joinable()) return;
        stopping_ = true;
        drainUntil_ = Clock::now() + drain;
        wake_.notify_one();
    }
    // Joined without the lock, which Run needs in order to finish.
    if (thread_.joinable()) thread_.join();
}

void RecordDelivery::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        const auto now = Clock::now();
        if (stopping_ && (items_.empty() || now >= drainUntil_)) break;
        auto next = std::min_element(items_.begin(), items_.end(), [&](const Item& a, const Item& b) {
            // While draining, due times are ignored and records not yet tried in the drain come
            // first. If the one found has been tried, they all have, and the loop ends.
            if (stopping_) return !a.triedInDrain && b.triedInDrain;
            return a.due < b.due;
        });
        if (next == items_.end() || (stopping_ && next->triedInDrain)) {
            if (stopping_) break;
            // Neither wait has a predicate: after each wake-up, spurious or not, the loop looks at
            // the queue and the stop flag afresh, so a record that is due earlier gets its turn.
            wake_.wait(lock);
            continue;
        }
        if (!stopping_ && next->due > now) {
            wake_.wait_until(lock, next->due);
            continue;
        }
        // Copied and taken out before the lock is let go, since a Deliver during the post can
        // reallocate the vector and invalidate the iterator.
        Item item = *next;
        items_.erase(next);
        // With 3 s of the drain left the limit is 3 s; with 30 s left it is the usual 10 s.
        auto timeout = stopping_ ? std::min(AttemptTimeout, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                drainUntil_ - now))
                                 : AttemptTimeout;
        lock.unlock();
        Outcome outcome = Attempt(item, timeout);
        lock.lock();
        if (outcome != Outcome::Retry) continue;
        item.failures += 1;
        // The wait is 1 s after the first failure and 32 s after the sixth; from the seventh on, 1
        // << 6 = 64 is cut to 60. The inner min keeps the shift from overflowing as failures add
        // up.
        item.due = Clock::now() + std::chrono::seconds(std::min(MaxBackoffSeconds, 1 << std::min(item.failures - 1, 6)));
        // Read after relocking, so an attempt that was under way when Stop came counts as the
        // record's try in the drain.
        item.triedInDrain = stopping_;
        items_.push_back(std::move(item));
    }
    if (!items_.empty())
        spdlog::warn("{} match record(s) not delivered yet: they go to the backend after the next start", items_.size());
}

RecordDelivery::Outcome RecordDelivery::Attempt(const Item& item, std::chrono::milliseconds timeout) {
    const std::string name = item.file.filename().string();
    auto text = Slurp(item.file);
    if (!text) {
        spdlog::error("match record {}: gone before it was delivered", name);
        // Refused here means just that the item is not queued again; no mark is written.
        return Outcome::Refused;
    }
    PostResult result = PinnedPost(target_, Route, "application/x-ndjson", *text, timeout);
    if (result.status == 200 || result.status == 409) {  // 409: the backend has it already
        Mark(item.file, ".sent");
        spdlog::info("match record {} delivered to the backend", name);
        return Outcome::Sent;
    }
    // Status 0 covers everything from a failed connection to a key that does not match the pin, so
    // such records stay queued.
    if (result.status == 0 || result.status >= 500 || result.status == 408 || result.status == 429) {
        spdlog::warn("match record {}: delivery failed ({}), tried again later", name,
                     result.status ? "status " + std::to_string(result.status) : result.error);
        return Outcome::Retry;
    }
    spdlog::error("match record {}: the backend refused it with status {}", name, result.status);
    Mark(item.file, ".refused");
    return Outcome::Refused;
}

void RecordDelivery::Mark(const fs::path& file, const char* extension) {
    const std::string mark = file.string() + extension;
    // The mark is an empty file; its existence is what Start checks. An existing mark is opened
    // and left as it is, while a symbolic link in its place makes the open fail.
    int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
}

}  // namespace Ludo::Room
