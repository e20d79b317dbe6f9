// Guest sign-in (the only sign-in with a provider here), referral codes and
// push-notification tokens.
#include "domain/Ledger.h"
#include "domain/Periods.h"
#include "domain/Rules.h"
#include "endpoints/Endpoints.h"
#include "endpoints/Records.h"
#include "http/ApiError.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>

namespace DevBackend {

namespace {

// Guest accounts one address may make a day: each comes with a joining bonus.
void CountGuestSignIn(Call& call) {
  // Zero or a negative setting turns the limit off, and then nothing is counted or cleaned up
  // either.
  const int limit = call.settings.guestSignupsPerDay;
  if (limit <= 0) return;
  const int64_t today = DayNumber(call.now, call.settings.dayOffsetMinutes);
  auto q = call.db.Sql("SELECT count FROM guest_signins WHERE address = ? AND day = ?");
  q.Bind(call.remoteAddress).Bind(today);
  // With a limit of 3, the third sign-in finds a count of 2 and passes, leaving 3; the fourth
  // finds 3 and is refused. An address with no row for today has made none yet.
  if (q.Next() && q.Int(0) >= limit) {
    spdlog::warn("guest sign-in refused: {} new guest accounts from {} today", limit, call.remoteAddress);
    throw ApiError(429, 429, "Too many new guest accounts from this network today. Please try again tomorrow.");
  }
  // The first sign-in of the day inserts a count of 1, and later ones add to the same row. The
  // upsert depends on address and day being unique together.
  call.db.Sql("INSERT INTO guest_signins (address, day, count) VALUES (?, ?, 1) "
              "ON CONFLICT (address, day) DO UPDATE SET count = guest_signins.count + 1")
      .Bind(call.remoteAddress)
      .Bind(today)
      .Run();
  // Old rows go as new guests arrive, from every address: on day 100 the rows up to day 98 are
  // deleted and yesterday's stay.
  call.db.Sql("DELETE FROM guest_signins WHERE day < ?").Bind(today - 1).Run();
}

nlohmann::json GuestSignIn(Call& call) {
  // The count and the new account share one write, and the count comes first, so a refused address
  // never reaches CreateGuest.
  Account account = call.db.Write([&] {
    CountGuestSignIn(call);
    return Accounts::CreateGuest(call.db, call.now);
  });
  UserLoginModel reply;
  reply.status = true;
  reply.response_code = 200;
  reply.message = "Welcome to Ludo Quorra!";
  reply.isPreviousLogin = "false";
  reply.numOfCoins = std::to_string(Rules::JoiningBonus);
  reply.name = account.name;
  reply.email = account.email;
  reply.photo = account.photo;
  // The request's clock is in milliseconds, while tokens are issued and verified in seconds.
  reply.jwt = call.tokens.Issue(account.id, call.now / 1000);
  return Records::WriteRecord(reply);
}

// No identity provider is configured: the exchange is refused plainly.
Handler ProviderSignIn(const char* provider) {
  // The handler keeps the pointer and not a copy of the text, so the name must outlive the router;
  // the string literals passed at registration do.
  return [provider](Call&) -> nlohmann::json {
    throw ApiError(501, 501, std::string("Sign-in with ") + provider + " is not available.");
  };
}

nlohmann::json VerifyReferral(Call& call) {
  std::string code = call.Text("referralCode", 32);
  // The length is checked before the database is touched. Letters are then raised to upper case,
  // so a code typed in lower case is looked up in the same form.
  if (code.size() != Rules::ReferralCodeLength) throw BadRequest("Please enter 10 characters code");
  std::transform(code.begin(), code.end(), code.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // Everything from the checks to the payments happens in one write, so the code's owner, the
  // player's earlier referral and the owner's paid count are judged together with the changes that
  // depend on them.
  int64_t coins = call.db.Write([&] {
    // Loaded again inside the write instead of taken from call.User(), so that referredBy is the
    // value current now and not the one read when the request was authenticated.
    Account me = Accounts::Load(call.db, call.User().key);
    auto owner = Accounts::FindByReferralCode(call.db, code);
    if (!owner) throw NotFound("This referral code does not exist.");
    if (owner->key == me.key) throw BadRequest("You cannot use your own referral code.");
    if (me.referredBy) throw Conflict("You have already used a referral code.");
    // Marks the player as referred, which is what makes the bonus a one-time matter: the next
    // attempt finds referredBy set and gets the conflict above.
    call.db.Sql("UPDATE users SET referred_by = ? WHERE key = ? AND referred_by IS NULL")
        .Bind(owner->key)
        .Bind(me.key)
        .Run();
    // The owner's count rises for each accepted player, including those for whom the daily limit
    // leaves the owner unpaid.
    call.db.Sql("UPDATE users SET referral_count = referral_count + 1 WHERE key = ?")
        .Bind(owner->key)
        .Run();
    Ledger::Post(call.db, me.key,
                 {RewardType::REFERED_BY_SOMEONE, Currency::Coins, Rules::ReferralBonus}, call.now);
    // A code pays its owner for so many new players a day: fresh accounts cannot farm it.
    auto paid = call.db.Sql("SELECT COUNT(*) FROM transactions WHERE user_key = ? AND type = ? AND created_at >= ?");
    // The end of the local day less 24 hours is its start, so only payments made since local
    // midnight count. With a limit of 5, the sixth player of the day still gets the 1000 coins but
    // the owner's 500 are not posted.
    paid.Bind(owner->key)
        .Bind(static_cast<int>(RewardType::REFERING_TO_OTHERS))
        .Bind(DayEndMs(call.now, call.settings.dayOffsetMinutes) - 24 * 3600 * 1000);
    if (paid.Next() && paid.Int(0) < call.settings.referralsPaidPerDay)
      Ledger::Post(call.db, owner->key,
                   {RewardType::REFERING_TO_OTHERS, Currency::Coins, Rules::ReferrerBonus}, call.now);
    else
      spdlog::info("referral code {}: its owner was paid for {} new players today already", code,
                   call.settings.referralsPaidPerDay);
    // Read after the postings, so the reply carries the balance with the bonus in it.
    return Accounts::Load(call.db, me.key).coins;
  });
  // The game shows the message as the bonus: "<message> Coins".
  RAFModel reply;
  reply.Status = true;
  reply.response_code = 200;
  reply.updatedCoins = Records::Int(coins);
  reply.message = std::to_string(Rules::ReferralBonus);
  return Records::WriteRecord(reply);
}

nlohmann::json UpdatePushTokens(Call& call) {
  std::string deviceType = call.OptionalText("deviceType", 32).value_or("Android");
  std::string deviceToken = call.Text("deviceToken", 4096);
  std::string deviceId = call.Text("deviceId", 256);
  // The device id is half of the key that tells a player's devices apart, so it may not be empty;
  // the token is stored as sent.
  if (deviceId.empty()) throw BadRequest("deviceId is empty");
  call.db.Write([&] {
    // A device that reports again replaces its type, token and time instead of adding a row.
    // Another player on the same device gets a row of their own, because the key includes the
    // user.
    call.db.Sql("INSERT INTO devices (user_key, device_id, device_type, device_token, updated_at) "
                "VALUES (?, ?, ?, ?, ?) ON CONFLICT (user_key, device_id) DO UPDATE SET "
                "device_type = excluded.device_type, device_token = excluded.device_token, "
                "updated_at = excluded.updated_at")
        .Bind(call.User().key)
        .Bind(deviceId)
        .Bind(deviceType)
        .Bind(deviceToken)
        .Bind(call.now)
        .Run();
  });
  PushNotificationModel reply{true, 200, "The device is registered for notifications."};
  return Records::WriteRecord(reply);
}

}  // namespace

void RegisterAuthEndpoints(Router& router) {
  // The sign-in routes take no token, since the caller has none yet. The handlers that use
  // call.User() are registered with Access::Required.
  router.Add({Method::Post, Root::Main, "api/auth/guest", Access::None, ErrorShape::Envelope,
              GuestSignIn});
  router.Add({Method::Post, Root::Main, "api/auth/gmail", Access::None, ErrorShape::Envelope,
              ProviderSignIn("Google")});
  router.Add({Method::Post, Root::Main, "api/auth/fb", Access::None, ErrorShape::Envelope,
              ProviderSignIn("Facebook")});
  router.Add({Method::Post, Root::Main, "api/auth/verifyreferral", Access::Required,
              ErrorShape::RafEnvelope, VerifyReferral});
  router.Add({Method::Post, Root::Main, "api/auth/updateTokens", Access::Required,
              ErrorShape::Envelope, UpdatePushTokens});
}

}  // namespace DevBackend
