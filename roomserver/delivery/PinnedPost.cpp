/*
 * Posts one body to the backend over a connection made for that call alone. A configured URL is
 * first parsed into a target, whose pin and key fields the parser leaves empty for its caller to
 * fill. The post then connects, shakes hands, compares the certificate's key with the pin, writes
 * the request and reads the answer, in that order. Failures on the way come back as status 0 with
 * a reason, so a caller can tell an HTTP refusal from no answer.
 */
#include "delivery/PinnedPost.h"

#include "ServerSettings.h"

#include <utility>  // before Asio: its awaitable.hpp needs std::exchange

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>

namespace Ludo::Room {

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// The cast to unsigned char matters: std::tolower is undefined for negative values other than EOF,
// and a plain char can hold such values.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Hex of the certificate's subject public key (the content of its BIT STRING).
std::string PinOf(X509* cert) {
    // A missing certificate or key gives an empty string, which PinnedPost treats as a mismatch.
    // Otherwise each byte gives two lowercase digits, high half first: 0x3f becomes "3f".
    const ASN1_BIT_STRING* key = cert ? X509_get0_pubkey_bitstr(cert) : nullptr;
    if (!key) return {};
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    const unsigned char* data = ASN1_STRING_get0_data(key);
    for (int i = 0; i < ASN1_STRING_length(key); ++i) {
        hex.push_back(digits[data[i] >> 4]);
        hex.push_back(digits[data[i] & 15]);
    }
    return hex;
}

}  // namespace

std::optional<BackendTarget> ParseBackendUrl(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (!url.starts_with(scheme)) return std::nullopt;
    // The search starts behind the scheme to skip the scheme's own slashes. With HOST:8443/api
    // after the scheme, the slash is at 17, host and port are the 9 characters from 8, and the
    // path ends up as /api/.
    auto slash = url.find('/', scheme.size());
    auto hostPort = ParseHostPort(url.substr(scheme.size(), slash == std::string::npos ? std::string::npos
                                                                                        : slash - scheme.size()));
    if (!hostPort) return std::nullopt;
    BackendTarget target;
    target.host = hostPort->first;
    target.port = std::to_string(hostPort->second);
    target.path = slash == std::string::npos ? "/" : url.substr(slash);
    // PinnedPost appends the route to the path as it is, so the path has to end in a slash.
    if (target.path.back() != '/') target.path += '/';
    return target;
}

PostResult PinnedPost(const BackendTarget& target, const std::string& route, const std::string& contentType,
                      const std::string& body, std::chrono::milliseconds timeout) {
    net::io_context ioc;
    net::ssl::context tls(net::ssl::context::tls_client);
    tls.set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                    net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 | net::ssl::context::no_tlsv1_1);
    // The pin alone decides trust: it is compared right after the handshake, before anything is sent.
    tls.set_verify_mode(net::ssl::verify_none);
    beast::ssl_stream<beast::tcp_stream> stream(ioc, tls);
    // Each step runs to its end; the stream's time limit covers all of them (a silent backend
    // ends the step with a time-out rather than holding this thread).
    auto step = [&](auto&& start) {
        beast::error_code result;
        start([&](beast::error_code ec, auto&&...) { result = ec; });
        // run() returns once no work is left and leaves the context stopped; without restart() the
        // next step's run() would return at once, before its handler was called.
        ioc.restart();
        ioc.run();
        return result;
    };
    try {
        SSL_set_tlsext_host_name(stream.native_handle(), target.host.c_str());
        auto endpoints = net::ip::tcp::resolver(ioc).resolve(target.host, target.port);
        // Set once and not renewed, so connect, handshake, write and read share one budget. Beast
        // applies this limit to asynchronous operations, not to blocking ones, hence the
        // asynchronous calls inside each step.
        beast::get_lowest_layer(stream).expires_after(timeout);
        if (auto ec = step([&](auto done) { beast::get_lowest_layer(stream).async_connect(endpoints, done); }))
            return {0, "cannot connect: " + ec.message()};
        if (auto ec = step([&](auto done) { stream.async_handshake(net::ssl::stream_base::client, done); }))
            return {0, "TLS handshake failed: " + ec.message()};
        // The get1 call takes a reference that must be given back. PinOf copies the key into a
        // string, so the certificate can be freed before the comparison.
        X509* cert = SSL_get1_peer_certificate(stream.native_handle());
        const std::string seen = PinOf(cert);
        X509_free(cert);
        // The empty check keeps an unset pin from matching a certificate whose key could not be
        // read.
        if (seen.empty() || seen != Lower(target.pin)) return {0, "the backend's certificate does not carry the pinned key"};

        http::request<http::string_body> request{http::verb::post, target.path + route, 11};
        request.set(http::field::host, target.host);
        request.set(http::field::content_type, contentType);
        request.set("roomServerKey", target.key);
        request.set(http::field::connection, "close");
        request.body() = body;
        // Must follow the body, since it derives Content-Length from it.
        request.prepare_payload();
        if (auto ec = step([&](auto done) { http::async_write(stream, request, done); }))
            return {0, "sending failed: " + ec.message()};
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        if (auto ec = step([&](auto done) { http::async_read(stream, buffer, response, done); }))
            return {0, "no answer: " + ec.message()};
        return {static_cast<int>(response.result_int()), {}};  // the close that follows does not matter
    } catch (const std::exception& e) {
        return {0, e.what()};
    }
}

}  // namespace Ludo::Room
