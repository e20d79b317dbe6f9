#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "tests/net/http/support/TestTls.h"

namespace TestSupport {

// A one-connection TLS listener that keeps the request exactly as it came over the wire
// (the HTTP library of the test servers drops headers with empty values) and answers
// 200 with a small JSON body.
class RawTlsCapture {
public:
    explicit RawTlsCapture(const TestCertificate& certificate, std::string replyBody = "{}");
    ~RawTlsCapture();

    std::string Root() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
    bool Received() const { return received_; }
    std::string Request() const;  // the raw request: request line, headers, body

private:
    void Serve();
    TestCertificate certificate_;
    std::string replyBody_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> received_{false};
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::string request_;
    std::thread thread_;
};

}  // namespace TestSupport
