#include "backend/pinning/PinnedKey.h"

#ifndef __EMSCRIPTEN__
#include <openssl/x509.h>
#endif

#include <optional>

#include "runtime/platform/Log.h"

namespace Com::Zorvani::Pavrelo::PinnedKey {

namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}

#ifdef __EMSCRIPTEN__
// In the browser the page's own TLS checks the server (its authorities and the host name),
// and no certificate ever reaches the game: there is nothing to read a key from.
std::string PublicKeyHex(std::span<const std::uint8_t>) { return {}; }
#else
std::string PublicKeyHex(std::span<const std::uint8_t> der) {
    const unsigned char* p = der.data();
    X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
    if (!cert) return {};
    std::string hex;
    if (ASN1_BIT_STRING* bits = X509_get0_pubkey_bitstr(cert)) {
        static const char* digits = "0123456789abcdef";
        hex.reserve(static_cast<std::size_t>(bits->length) * 2);
        for (int i = 0; i < bits->length; ++i) {
            hex += digits[bits->data[i] >> 4];
            hex += digits[bits->data[i] & 15];
        }
    }
    X509_free(cert);
    return hex;
}
#endif

bool IsWellFormed(std::string_view pin) {
    if (pin.empty() || pin.size() % 2 != 0) return false;
    for (char c : pin)
        if (!((c >= '0' && c <= '9') || (Lower(c) >= 'a' && Lower(c) <= 'f'))) return false;
    return true;
}

bool Matches(std::span<const std::uint8_t> der, std::string_view pin, std::string_view handlerName) {
    // One line per misconfiguration, not one per connection: said again only after a
    // usable pin was seen in between.
    static thread_local std::optional<std::string> reported;
    if (!IsWellFormed(pin)) {
        // An empty optional is unequal to every string, so even an empty pin is reported the first
        // time.
        if (reported != pin) {
            reported = std::string(pin);
            Runtime::Log::Error(std::string(handlerName) +
                                " :: the pinned server key is empty or not hex text; every connection is refused");
        }
        return false;
    }
    reported.reset();
    std::string key = PublicKeyHex(der);
    if (key.size() != pin.size()) return false;
    // Only the pin needs lowering; PublicKeyHex already writes lower case.
    for (std::size_t i = 0; i < key.size(); ++i)
        if (key[i] != Lower(pin[i])) return false;
    return true;
}

}  // namespace Com::Zorvani::Pavrelo::PinnedKey
