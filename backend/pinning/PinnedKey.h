#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Com::Zorvani::Pavrelo::PinnedKey {

// The certificate's subject public key (the BIT STRING content, the DER form of the
// RSA key) as lower-case hex; empty when the bytes are not an X.509 certificate.
std::string PublicKeyHex(std::span<const std::uint8_t> certificateDer);

// A pin is usable when it is non-empty hex of whole bytes.
bool IsWellFormed(std::string_view pin);

// Whether the certificate carries the pinned key, letter case ignored. An empty or
// malformed pin accepts nothing, and says so once per pin in the error log.
bool Matches(std::span<const std::uint8_t> certificateDer, std::string_view pin, std::string_view handlerName);

}  // namespace Com::Zorvani::Pavrelo::PinnedKey
