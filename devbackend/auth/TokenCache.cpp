/*
 * A fixed table of verified tokens, guarded by one mutex. Callers compute the digest once and pass
 * it to both Find and Add.
 */
#include "auth/TokenCache.h"

#include <openssl/sha.h>

#include <algorithm>
#include <cstring>

namespace DevBackend {

TokenCache::Digest TokenCache::DigestOf(std::string_view token) {
  Digest digest;
  SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest.data());
  return digest;
}

// At least one slot, since SlotOf divides by the table size.
TokenCache::TokenCache(size_t slots) : entries(std::max<size_t>(slots, 1)) {}

size_t TokenCache::SlotOf(const Digest& digest) const {
  uint64_t bits;
  // Copies the first eight digest bytes, avoiding a misaligned read.
  std::memcpy(&bits, digest.data(), sizeof bits);
  return static_cast<size_t>(bits % entries.size());
}

std::optional<std::string> TokenCache::Find(const Digest& digest, int64_t nowSeconds) const {
  std::lock_guard lock(mutex);
  const Entry& entry = entries[SlotOf(digest)];
  // Different tokens can share a slot, so the whole digest must match. An entry expiring at 1060
  // is refused from 1060 on.
  if (entry.expiresAt <= nowSeconds || entry.digest != digest) return std::nullopt;
  return entry.userId;
}

void TokenCache::Add(const Digest& digest, std::string userId, int64_t expiresAt) {
  std::lock_guard lock(mutex);
  Entry& entry = entries[SlotOf(digest)];
  entry.digest = digest;
  entry.userId = std::move(userId);
  entry.expiresAt = expiresAt;
}

}  // namespace DevBackend
