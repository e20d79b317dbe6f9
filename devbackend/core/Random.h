#pragma once
// Identifiers, codes and draws from the operating system's CSPRNG (OpenSSL).
#include <cstdint>
#include <string>

namespace DevBackend {

// Lower-case hex of `bytes` random bytes (an `_id` is 12 bytes: 24 characters).
std::string RandomHex(size_t bytes);

// `length` characters of upper-case letters and digits without look-alikes (0/O, 1/I).
std::string RandomCode(size_t length);

// Uniform in [0, bound).
uint32_t RandomBelow(uint32_t bound);

}  // namespace DevBackend
