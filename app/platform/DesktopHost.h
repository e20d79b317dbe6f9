#pragma once
#include <atomic>
#include <deque>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "runtime/platform/PlatformServices.h"

namespace Ludo::Platform {

// The host app on the desktop: messages arrive from the command line (one, at start) and,
// if asked, from standard input (one per line, for as long as the game runs); what the
// game sends to the host is one line on standard output; quitting to the host ends the
// process once the frame is over.
class DesktopHost final : public Runtime::Platform::HostBridge {
public:
    explicit DesktopHost(std::ostream& out);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Queues a message for the game (any thread).
    void Post(std::string message);
    // Starts a reader thread that posts each line of the file descriptor (standard input).
    void ReadLinesFrom(int fd);
    // On the device's thread (the input stage): hands queued messages to onMessage. They
    // wait in the queue until the game has set it.
    void Deliver();

    void SendToHost(const std::string& text) override;
    void QuitApp() override { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    void ReadLoop(int fd);
    std::ostream& out_;
    std::mutex mutex_;
    std::deque<std::string> queue_;
    std::thread reader_;
    std::atomic<bool> stop_ = false;
    bool quitRequested_ = false;
};

}  // namespace Ludo::Platform
