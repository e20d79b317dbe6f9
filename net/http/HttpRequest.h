#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Net {

// Decides alone whether a server is trusted: it receives the server's own (leaf) certificate
// in DER form during the TLS handshake. With a handler attached the usual chain and host-name
// checks do not take part.
class CertificateHandler {
public:
    virtual ~CertificateHandler() = default;
    virtual bool ValidateCertificate(std::span<const std::uint8_t> certificateData) = 0;
};

enum class HttpMethod { Get, Post };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Sent in this order. An empty value is sent as an empty header, not left out.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // POST only
    std::shared_ptr<CertificateHandler> certificateHandler;
    // Requests carrying a different pool key never share a connection: a new key drops
    // the connections opened before it (a changed pin must not ride on a connection that
    // was checked against the old one).
    std::string poolKey;
    // Extra trusted roots (PEM file) for the usual chain check; tests use it.
    std::string caFile;
    // When set, the reply body is written to this file instead of memory.
    std::optional<std::filesystem::path> outputFile;

    // Limits: a request that hits one ends as a failure without a reply (connected false).
    std::chrono::milliseconds connectTimeout{10'000};  // name, TCP and TLS until connected
    std::chrono::milliseconds requestTimeout{30'000};  // the whole request, connecting included
    // Slower than this many bytes a second for lowSpeedTime: the transfer has stalled.
    long lowSpeedBytesPerSecond = 64;
    std::chrono::seconds lowSpeedTime{15};
    // The largest reply body taken, in memory or into outputFile (0: no cap).
    std::size_t maxReplyBytes = 8u << 20;
};

struct HttpResponse {
    bool connected = false;  // false: no reply at all (no network, DNS, TLS, refused key)
    bool timedOut = false;   // not connected because a limit of time ran out (connecting, the whole request, a stall)
    long status = 0;         // HTTP status when connected
    std::string body;
    std::string error;       // the transport's error text when not connected

    bool IsHttpError() const { return connected && status >= 400; }
};

}  // namespace Net
