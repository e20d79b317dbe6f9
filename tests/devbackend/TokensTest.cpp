// Bearer tokens: a token verified once is remembered until it expires, and nothing else
// passes for it: not a token changed by a character, nor one signed with another secret.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "auth/Tokens.h"

namespace DevBackend {
namespace {

using Failure = TokenService::Failure;

// The first two tests sign with this one secret, so a foreign token in them differs by its secret
// alone.
const std::string Secret = "a test secret of at least thirty-two characters";

TEST(Tokens, ARememberedTokenStillExpiresAndNoLookAlikePassesForIt) {
  // Tokens live 100 here, so one issued at 1000 passes up to 1099 and is refused from 1100 on.
  TokenService tokens(Secret, 100);
  std::string token = tokens.Issue("player-1", 1000);
  // From the second pass on the token has been seen before, so expiry has to be compared with
  // `now` on each call.
  for (int64_t now : {1000, 1050, 1099}) {
    auto verified = tokens.Verify(token, now);
    ASSERT_TRUE(verified) << now;
    EXPECT_EQ(verified.userId, "player-1");
  }
  EXPECT_EQ(tokens.Verify(token, 1100).failure, Failure::Expired);
  EXPECT_EQ(tokens.Verify(token, 5000).failure, Failure::Expired);

  std::string fresh = tokens.Issue("player-1", 2000);
  // Verified before the look-alikes are tried, so that they meet a token already remembered.
  ASSERT_TRUE(tokens.Verify(fresh, 2000));
  std::string changedSignature = fresh;
  // A final 'A' turns into 'B' and any other character into 'A', so the result always differs from
  // `fresh`.
  changedSignature.back() = changedSignature.back() == 'A' ? 'B' : 'A';
  std::string otherSecret = TokenService("another secret, just as long as the first one", 100).Issue("player-1", 2000);
  for (const std::string& lookAlike : {changedSignature, otherSecret, fresh + "A", fresh.substr(1)})
    EXPECT_FALSE(tokens.Verify(lookAlike, 2000)) << lookAlike;
  // The refused look-alikes must not have cost the real token its standing.
  EXPECT_TRUE(tokens.Verify(fresh, 2000));
}

TEST(Tokens, MoreCallersThanTheCacheHoldsEachGetTheirOwnAccount) {
  TokenService tokens(Secret, 100);
  std::vector<std::string> issued;
  // Twice what the cache holds, so in both rounds some tokens have to be verified without its
  // help.
  for (size_t i = 0; i < TokenService::CachedTokens * 2; ++i) issued.push_back(tokens.Issue("player-" + std::to_string(i), 1000));
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < issued.size(); ++i) {
      auto verified = tokens.Verify(issued[i], 1000);
      ASSERT_TRUE(verified) << i;
      ASSERT_EQ(verified.userId, "player-" + std::to_string(i));
    }
}

TEST(TokenCache, ATokenPushedOutOfItsSlotIsNoLongerFound) {
  // With a single slot, both digests compete for the same place.
  TokenCache cache(1);
  auto first = TokenCache::DigestOf("first"), second = TokenCache::DigestOf("second");
  cache.Add(first, "a", 100);
  EXPECT_EQ(cache.Find(first, 99), "a");
  EXPECT_EQ(cache.Find(first, 100), std::nullopt);  // expired
  // Sharing the slot is not enough: the digest itself has to match.
  EXPECT_EQ(cache.Find(second, 99), std::nullopt);
  cache.Add(second, "b", 100);
  EXPECT_EQ(cache.Find(first, 99), std::nullopt);
  EXPECT_EQ(cache.Find(second, 99), "b");
}

}  // namespace
}  // namespace DevBackend
