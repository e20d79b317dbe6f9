#include "net/room/RoomTls.h"

#include <boost/asio/ip/address.hpp>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cctype>

namespace Ludo::Net::RoomTls {

namespace ssl = boost::asio::ssl;

ssl::context MakeContext(const std::string& caFile) {
    ssl::context ctx(ssl::context::tls_client);
    ctx.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                    ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    boost::system::error_code ignored;
    ctx.set_default_verify_paths(ignored);  // a system without a store trusts nothing but the pin
    // A file that fails to load adds no roots and reports nothing here; a server that depends on
    // it fails its handshake later.
    if (!caFile.empty()) ctx.load_verify_file(caFile, ignored);
    return ctx;
}

bool PrepareConnection(SSL* ssl, const std::string& host, bool pinned, std::string& error) {
    boost::system::error_code notIp;
    boost::asio::ip::make_address(host, notIp);
    // SNI carries names only, never addresses.
    if (notIp && !SSL_set_tlsext_host_name(ssl, host.c_str())) {
        error = "the host name " + host + " cannot be sent to the server";
        return false;
    }
    if (pinned) {
        SSL_set_verify(ssl, SSL_VERIFY_NONE, nullptr);  // the pin is checked after the handshake
        return true;
    }
    SSL_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    // A certificate for *.example.com still matches a.example.com, but one for a*.example.com does
    // not.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    int ok = notIp ? X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size())
                   : X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
    if (!ok) {
        error = "the host " + host + " cannot be checked against the server's certificate";
        return false;
    }
    return true;
}

bool IsWellFormedPin(const std::string& pin) {
    if (pin.empty() || pin.size() % 2 != 0) return false;
    for (unsigned char c : pin)
        if (!std::isxdigit(c)) return false;
    return true;
}

// The certificate comes with a reference of its own, released below; `bits` points into it and
// must not be freed or used after that.
bool CarriesPinnedKey(SSL* ssl, const std::string& pin) {
    X509* cert = SSL_get1_peer_certificate(ssl);
    if (!cert) return false;
    bool same = false;
    if (ASN1_BIT_STRING* bits = X509_get0_pubkey_bitstr(cert)) {
        static const char* digits = "0123456789abcdef";
        same = pin.size() == static_cast<std::size_t>(bits->length) * 2;
        // Equal lengths keep both indexes inside the pin. Byte 0x3f must meet "3f" or "3F": its
        // high half selects digit 3, its low half digit f.
        for (int i = 0; same && i < bits->length; ++i) {
            same = digits[bits->data[i] >> 4] == std::tolower(static_cast<unsigned char>(pin[2 * i])) &&
                   digits[bits->data[i] & 15] == std::tolower(static_cast<unsigned char>(pin[2 * i + 1]));
        }
    }
    X509_free(cert);
    return same;
}

}  // namespace Ludo::Net::RoomTls
