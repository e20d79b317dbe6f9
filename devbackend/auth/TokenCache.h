#pragma once
// Tokens already verified, so that a repeat caller's token costs a digest instead of a
// signature check and a decoding. An entry is found by the token's SHA-256 (the token
// itself is never kept) and holds until the token's expiry. The slots are fixed in number:
// a token takes the slot its digest names, pushing out the one there.
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DevBackend {

class TokenCache {
 public:
  using Digest = std::array<unsigned char, 32>;
  static Digest DigestOf(std::string_view token);

  explicit TokenCache(size_t slots);

  // The account of a token verified before, unless it has expired at nowSeconds.
  std::optional<std::string> Find(const Digest& digest, int64_t nowSeconds) const;
  // A verified token: its account and its expiry.
  void Add(const Digest& digest, std::string userId, int64_t expiresAt);

 private:
  struct Entry {
    Digest digest{};
    std::string userId;
    int64_t expiresAt = 0;  // 0: empty
  };
  size_t SlotOf(const Digest& digest) const;

  mutable std::mutex mutex;
  std::vector<Entry> entries;
};

}  // namespace DevBackend
