/*
 * Issues signed session tokens and checks the ones callers send back. FromBearer cuts the token
 * out of the header, Verify turns it into an account or a Failure, and FailureMessage gives the
 * text for that failure. Tokens that pass every check go into a cache that Verify asks before
 * decoding. The caller supplies the current time in seconds.
 */
#include "auth/Tokens.h"

#include <jwt.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace DevBackend {

namespace {

constexpr const char* Issuer = "ludo-backend";

struct JwtFree {
  void operator()(jwt_t* jwt) const { jwt_free(jwt); }
};
using JwtPtr = std::unique_ptr<jwt_t, JwtFree>;

}  // namespace

TokenService::TokenService(std::string secret, int64_t ttlSeconds)
    : secret(std::move(secret)), ttlSeconds(ttlSeconds), verified(std::make_unique<TokenCache>(CachedTokens)) {}

std::string TokenService::Issue(const std::string& userId, int64_t nowSeconds) const {
  jwt_t* raw = nullptr;
  if (jwt_new(&raw) != 0) throw std::runtime_error("jwt_new failed");
  // Takes ownership at once, so the throws below still free the token object.
  JwtPtr jwt(raw);
  bool ok = jwt_add_grant(raw, "sub", userId.c_str()) == 0 &&
            jwt_add_grant(raw, "iss", Issuer) == 0 &&
            jwt_add_grant_int(raw, "iat", static_cast<long>(nowSeconds)) == 0 &&
            jwt_add_grant_int(raw, "exp", static_cast<long>(nowSeconds + ttlSeconds)) == 0 &&
            jwt_set_alg(raw, JWT_ALG_HS256, reinterpret_cast<const unsigned char*>(secret.data()),
                        static_cast<int>(secret.size())) == 0;
  if (!ok) throw std::runtime_error("cannot build a token");
  // The encoded text is allocated by libjwt and released with free; the returned string is a copy.
  std::unique_ptr<char, void (*)(void*)> text(jwt_encode_str(raw), &std::free);
  if (!text) throw std::runtime_error("cannot sign a token");
  return text.get();
}

TokenService::Result TokenService::Verify(std::string_view token, int64_t nowSeconds) const {
  if (token.empty()) return {Failure::Missing, {}};
  // Three base64url parts, nothing else: keeps odd bytes away from the decoder.
  if (token.size() > 2048 ||
      token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.") !=
          std::string_view::npos)
    return {Failure::Malformed, {}};
  // Taken after the cheap checks on length and characters, so hashing never runs on more than 2048
  // bytes.
  TokenCache::Digest digest = TokenCache::DigestOf(token);
  if (auto userId = verified->Find(digest, nowSeconds)) return {Failure::None, std::move(*userId)};
  // jwt_decode needs a terminating null, which a string_view does not promise.
  std::string copy(token);
  jwt_t* raw = nullptr;
  int rc = jwt_decode(&raw, copy.c_str(), reinterpret_cast<const unsigned char*>(secret.data()),
                      static_cast<int>(secret.size()));
  JwtPtr jwt(raw);
  // A bad signature and undecodable text look alike to jwt_decode.
  if (rc != 0 || !raw) return {Failure::BadSignature, {}};
  // This libjwt accepts "alg":"none" without looking at the key: insist on HS256.
  if (jwt_get_alg(raw) != JWT_ALG_HS256) return {Failure::WrongAlgorithm, {}};
  const char* issuer = jwt_get_grant(raw, "iss");
  const char* subject = jwt_get_grant(raw, "sub");
  // A missing "exp" reads as 0 and is refused below as malformed, so a token without an expiry is
  // not accepted.
  long expires = jwt_get_grant_int(raw, "exp");
  if (!issuer || std::string_view(issuer) != Issuer || !subject || !*subject || expires <= 0)
    return {Failure::Malformed, {}};
  // The expiry second itself is already too late, as in the cache: issued at 1000 with a lifetime
  // of 60, a token passes at 1059 and fails at 1060.
  if (expires <= nowSeconds) return {Failure::Expired, {}};
  // Reached only after signature, algorithm, issuer, subject and expiry have passed. A cache hit
  // skips those checks, so nothing may be added earlier.
  verified->Add(digest, subject, expires);
  return {Failure::None, subject};
}

std::optional<std::string_view> TokenService::FromBearer(std::string_view header) {
  constexpr std::string_view prefix = "Bearer ";
  // The prefix is matched with exact case and a single space, and "Bearer " with nothing after it
  // gives no token. The result points into the header's text, which must outlive it.
  if (header.size() <= prefix.size() || header.substr(0, prefix.size()) != prefix)
    return std::nullopt;
  return header.substr(prefix.size());
}

std::string_view FailureMessage(TokenService::Failure failure) {
  switch (failure) {
    case TokenService::Failure::None: return "";
    case TokenService::Failure::Missing: return "Please sign in first.";
    case TokenService::Failure::Expired: return "Your session has expired. Please sign in again.";
    // These three share one text, so the message does not tell the caller which check failed.
    case TokenService::Failure::Malformed:
    case TokenService::Failure::WrongAlgorithm:
    case TokenService::Failure::BadSignature: return "Your session is not valid. Please sign in again.";
  }
  // Reached only for a value outside the enumeration.
  return "";
}

}  // namespace DevBackend
