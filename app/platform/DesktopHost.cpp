/*
 * Carries text lines between the host and the game. Incoming lines are queued under a mutex, by a
 * reader thread or a direct caller, and handed over on the thread that calls Deliver; outgoing
 * text is written straight to the stream.
 */
#include "app/platform/DesktopHost.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/platform/Log.h"

namespace Ludo::Platform {

DesktopHost::DesktopHost(std::ostream& out) : out_(out) {}

DesktopHost::~DesktopHost() {
    // The flag must be set before the join, or the reader would keep polling.
    stop_ = true;
    if (reader_.joinable()) reader_.join();
}

void DesktopHost::Post(std::string message) {
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n')) message.pop_back();
    if (message.empty()) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(message));
}

void DesktopHost::ReadLinesFrom(int fd) {
    reader_ = std::thread([this, fd] { ReadLoop(fd); });
}

void DesktopHost::ReadLoop(int fd) {
    // Polls with a short time-out so that the reader notices the game ending.
    std::string line;
    char buffer[4096];
    while (!stop_) {
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) continue;
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the host closed its end
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] != '\n') {
                line += buffer[i];
                continue;
            }
            // A line split over several reads stays in the buffer until its newline arrives.
            Post(std::move(line));
            line.clear();
        }
    }
    // Input may end without a newline; the rest still counts as a message.
    Post(std::move(line));
}

void DesktopHost::Deliver() {
    if (!onMessage) return;
    for (;;) {
        std::string message;
        {
            // The lock ends before onMessage runs, so the handler may itself call Post.
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return;
            message = std::move(queue_.front());
            queue_.pop_front();
        }
        Runtime::Log::Info("Host message received");
        onMessage(message);
    }
}

void DesktopHost::SendToHost(const std::string& text) {
    std::string line = text;
    // Inner line breaks become spaces so that one message stays one line.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    out_ << line << std::endl;
}

}  // namespace Ludo::Platform
