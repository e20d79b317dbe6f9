#pragma once
// Bearer tokens: HS256 JWTs naming one account, signed with the configured secret.
#include "auth/TokenCache.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace DevBackend {

class TokenService {
 public:
  TokenService(std::string secret, int64_t ttlSeconds);

  // A signed token for the account `userId`, valid from `nowSeconds` for the TTL.
  std::string Issue(const std::string& userId, int64_t nowSeconds) const;

  enum class Failure { None, Missing, Malformed, WrongAlgorithm, BadSignature, Expired };
  struct Result {
    Failure failure = Failure::None;
    std::string userId;
    explicit operator bool() const { return failure == Failure::None; }
  };
  // Checks signature, algorithm (HS256 only), issuer and expiry. A token that passed is
  // remembered (TokenCache.h) and, until it expires, only its expiry is checked again.
  Result Verify(std::string_view token, int64_t nowSeconds) const;

  // How many verified tokens are remembered.
  static constexpr size_t CachedTokens = 4096;

  // The token of an "authorization" value "Bearer <token>"; nullopt without the prefix.
  static std::optional<std::string_view> FromBearer(std::string_view header);

 private:
  std::string secret;
  int64_t ttlSeconds;
  std::unique_ptr<TokenCache> verified;
};

std::string_view FailureMessage(TokenService::Failure failure);

}  // namespace DevBackend
