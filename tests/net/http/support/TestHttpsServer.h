#pragma once
#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/http/support/TestTls.h"

namespace TestSupport {

// A request as the server saw it.
struct RecordedRequest {
    std::string method;
    std::string target;  // path and query exactly as sent
    std::string body;
    std::multimap<std::string, std::string, httplib::detail::ci> headers;
    int clientPort = 0;  // the same port: the same connection

    bool HasHeader(const std::string& name) const { return headers.count(name) != 0; }
    std::string Header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct CannedReply {
    int status = 200;
    std::string body = "{}";
    std::string contentType = "application/json";
    // Sent in chunks, without a declared length; with a pause, half the body goes first,
    // then nothing for that long, then the rest.
    bool chunked = false;
    std::chrono::milliseconds pauseMidBody{0};
};

// An HTTPS server on a loopback port, run by the test itself. It records every request
// and answers each with the reply the test chose (by default 200 and "{}").
class TestHttpsServer {
public:
    // `chain` certificates are sent after the leaf; `threads` (0: the library's default)
    // bounds how many connections are served at once.
    explicit TestHttpsServer(const TestCertificate& leaf, std::vector<TestCertificate> chain = {},
                             std::size_t threads = 0);
    ~TestHttpsServer();

    int Port() const { return port_; }
    std::string Root() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

    void SetReply(std::function<CannedReply(const RecordedRequest&)> reply);
    void SetReply(CannedReply reply);
    std::vector<RecordedRequest> Requests() const;
    std::size_t RequestCount() const;
    httplib::Server& Raw() { return *server_; }

private:
    TestCertificate leaf_;
    std::vector<TestCertificate> chain_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::function<CannedReply(const RecordedRequest&)> reply_;
};

}  // namespace TestSupport
