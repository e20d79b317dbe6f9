/*
 * Runs an httplib TLS server on its own thread and answers GET and POST on any path with the reply
 * function set at that moment. The handler copies each such request into requests_ and takes a
 * copy of reply_ under mutex_, then builds the response outside the lock. Tests change the reply
 * and read the records through the same mutex. The constructor returns once the server is running,
 * and the destructor stops it before joining the thread.
 */
#include "tests/net/http/support/TestHttpsServer.h"

#include <openssl/ssl.h>

#include <chrono>
#include <stdexcept>

namespace TestSupport {

TestHttpsServer::TestHttpsServer(const TestCertificate& leaf, std::vector<TestCertificate> chain,
                                 std::size_t threads)
    : leaf_(leaf), chain_(std::move(chain)) {
    reply_ = [](const RecordedRequest&) { return CannedReply{}; };
    // Runs while the SSLServer is being built, so leaf_ and chain_ must be set by then. Returning
    // false leaves the server invalid, which the check below turns into an exception.
    server_ = std::make_unique<httplib::SSLServer>([this](SSL_CTX& ctx) {
        if (SSL_CTX_use_certificate(&ctx, leaf_.cert.get()) != 1) return false;
        if (SSL_CTX_use_PrivateKey(&ctx, leaf_.key.get()) != 1) return false;
        for (auto& c : chain_)
            if (SSL_CTX_add1_chain_cert(&ctx, c.cert.get()) != 1) return false;
        return true;
    });
    if (!server_->is_valid()) throw std::runtime_error("test HTTPS server could not load its certificate");
    if (threads > 0) server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_->set_tcp_nodelay(true);
    // A limit this high keeps the server from closing a reused connection after a few requests,
    // which would change clientPort.
    server_->set_keep_alive_max_count(1000000);
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r{req.method, req.target, req.body, {}, req.remote_port};
        for (auto& [k, v] : req.headers) r.headers.emplace(k, v);
        std::function<CannedReply(const RecordedRequest&)> reply;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(r);
            // Copied so that the function runs unlocked: it may take its time, or call SetReply or
            // Requests itself, without a deadlock on mutex_.
            reply = reply_;
        }
        CannedReply c = reply(r);
        res.status = c.status;
        if (!c.chunked && c.pauseMidBody.count() == 0) return res.set_content(c.body, c.contentType.c_str());
        res.set_chunked_content_provider(c.contentType, [c](std::size_t offset, httplib::DataSink& sink) {
            // A 5-byte body goes out as 2 bytes at offset 0, the pause, then 3 bytes at offset 2.
            // A 1-byte body has a half of 0 and is sent whole, with no pause.
            const std::size_t half = c.body.size() / 2;
            if (offset == 0 && half > 0) {
                sink.write(c.body.data(), half);
                std::this_thread::sleep_for(c.pauseMidBody);
                return true;
            }
            sink.write(c.body.data() + half, c.body.size() - half);
            sink.done();
            return true;
        });
    };
    server_->Get(".*", handle);
    server_->Post(".*", handle);
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

TestHttpsServer::~TestHttpsServer() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

void TestHttpsServer::SetReply(std::function<CannedReply(const RecordedRequest&)> reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

void TestHttpsServer::SetReply(CannedReply reply) {
    SetReply([reply](const RecordedRequest&) { return reply; });
}

std::vector<RecordedRequest> TestHttpsServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t TestHttpsServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

}  // namespace TestSupport
