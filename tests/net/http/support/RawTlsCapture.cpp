/*
 * Accepts a single TLS connection on a loopback port, keeps the bytes of its request unparsed and
 * sends back a fixed 200 reply. The constructor binds and listens before it starts the thread, so
 * a client can connect as soon as the object exists, even if the thread has not yet reached
 * accept. The thread passes its result on through request_, guarded by mutex_, and the atomic
 * received_. The destructor ends the wait for a client through stopping_ and joins the thread
 * before it closes the listener the thread polls.
 */
#include "tests/net/http/support/RawTlsCapture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace TestSupport {

RawTlsCapture::RawTlsCapture(const TestCertificate& certificate, std::string replyBody)
    : certificate_(certificate), replyBody_(std::move(replyBody)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 4);
    socklen_t len = sizeof addr;
    // The address was bound with port 0, so the system picked a free port; only the socket can
    // tell which.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

RawTlsCapture::~RawTlsCapture() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    close(listener_);
}

std::string RawTlsCapture::Request() const {
    std::lock_guard lock(mutex_);
    return request_;
}

void RawTlsCapture::Serve() {
    pollfd p{listener_, POLLIN, 0};
    // Wakes every 20 ms to look at stopping_, so a destructor is not left joining a thread whose
    // client never came.
    while (!stopping_ && poll(&p, 1, 20) == 0) {}
    if (stopping_) return;
    int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx, certificate_.cert.get());
    SSL_CTX_use_PrivateKey(ctx, certificate_.key.get());
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
        std::string data;
        char buf[4096];
        std::size_t want = std::string::npos;
        while (data.size() < want) {
            int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0) break;
            data.append(buf, static_cast<std::size_t>(n));
            auto end = data.find("\r\n\r\n");
            if (end != std::string::npos && want == std::string::npos) {
                std::size_t body = 0;
                auto cl = data.find("Content-Length: ");
                if (cl != std::string::npos && cl < end) body = std::strtoul(data.c_str() + cl + 16, nullptr, 10);
                // With the blank line at offset 120 and a length of 10, reading goes on until 120
                // + 4 + 10 = 134 bytes are in. Without a length header the request ends at the
                // blank line.
                want = end + 4 + body;
            }
        }
        {
            std::lock_guard lock(mutex_);
            request_ = data;
        }
        // Set after request_ is stored, so a test that sees Received() return true can read the
        // request at once.
        received_ = true;
        std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                            std::to_string(replyBody_.size()) + "\r\n\r\n" + replyBody_;
        SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    SSL_CTX_free(ctx);
    close(fd);
}

}  // namespace TestSupport
