/*
 * Turns OpenSSL random bytes into hex identifiers, bounded numbers and readable codes. All draws
 * go through Fill, which throws on failure, so no caller receives unfilled, predictable bytes.
 */
#include "core/Random.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <string_view>

namespace DevBackend {

namespace {

void Fill(unsigned char* out, size_t size) {
  if (RAND_bytes(out, static_cast<int>(size)) != 1) throw std::runtime_error("RAND_bytes failed");
}

}  // namespace

std::string RandomHex(size_t bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string raw(bytes, '\0');
  Fill(reinterpret_cast<unsigned char*>(raw.data()), bytes);
  std::string hex;
  hex.reserve(bytes * 2);
  for (unsigned char c : raw) {
    hex.push_back(digits[c >> 4]);
    hex.push_back(digits[c & 15]);
  }
  return hex;
}

uint32_t RandomBelow(uint32_t bound) {
  if (bound == 0) throw std::invalid_argument("RandomBelow(0)");
  // Rejection sampling keeps the draw unbiased.
  const uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
  for (;;) {
    uint32_t value = 0;
    Fill(reinterpret_cast<unsigned char*>(&value), sizeof value);
    // For bound 10 the limit is 4294967290, so the top six values are drawn again and each
    // remainder has the same number of sources. Less than half the range is ever rejected, so the
    // loop ends quickly.
    if (value < limit) return value % bound;
  }
}

std::string RandomCode(size_t length) {
  // Has 32 characters, so each one adds five bits: a code of 8 has 40 bits.
  static constexpr std::string_view alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string code;
  code.reserve(length);
  for (size_t i = 0; i < length; ++i)
    code.push_back(alphabet[RandomBelow(static_cast<uint32_t>(alphabet.size()))]);
  return code;
}

}  // namespace DevBackend
