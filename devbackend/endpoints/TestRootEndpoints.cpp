// The test API root of the direct score and profile requests. Its requests
// carry no client key; the integer updates set a profile figure to the value
// sent and are accepted only when the server runs with the test API enabled.
#include "core/Clock.h"
#include "domain/Ledger.h"
#include "endpoints/Endpoints.h"
#include "endpoints/ProfileFields.h"
#include "endpoints/Records.h"
#include "http/ApiError.h"

namespace DevBackend {

namespace {

// The direct requests read "response_code" from the envelope, then the record.
nlohmann::json DirectReply(const Account& account, const std::string& message) {
  UserProfileDataResponse reply;
  reply.data = Records::DirectProfileData(account);
  reply.response.emplace();
  return Records::Success(message, reply);
}

// When points set through the test API count as earned: now, or an earlier "earnedAt", so
// that a test can fill a board that has closed already.
int64_t EarnedAt(const Call& call) {
  auto text = call.OptionalText("earnedAt", 40);
  if (!text) return call.now;
  auto at = ParseIsoTime(*text);
  if (!at || *at > call.now) throw BadRequest("earnedAt must be a time before now (UTC, ISO 8601)");
  return *at;
}

// Names the figure a SetFigure handler writes; a new value needs its own case in the switch there,
// which has no default.
enum class Figure { Coins, Xp, Wins, Losses, Captured };

Handler SetFigure(Figure figure, const char* field) {
  return [figure, field](Call& call) -> nlohmann::json {
    if (!call.settings.testApi) throw Forbidden("Direct updates are disabled on this server");
    int64_t value = call.Int(field, 0, INT32_MAX);
    Account after = call.db.Write([&] {
      Account a = Accounts::Load(call.db, call.User().key);
      switch (figure) {
        case Figure::Coins:
          // Balances change only through the ledger, so the adjustment is listed too.
          if (value != a.coins)
            Ledger::Post(call.db, a.key,
                         {value > a.coins ? RewardType::None : RewardType::DEBIT, Currency::Coins,
                          value - a.coins},
                         call.now);
          break;
        case Figure::Xp: Accounts::AddXp(call.db, a.key, value - a.xp, EarnedAt(call)); break;
        case Figure::Wins:
          call.db.Sql("UPDATE users SET wins = ? WHERE key = ?").Bind(value).Bind(a.key).Run();
          break;
        case Figure::Losses:
          call.db.Sql("UPDATE users SET losses = ? WHERE key = ?").Bind(value).Bind(a.key).Run();
          break;
        case Figure::Captured:
          call.db.Sql("UPDATE users SET captured = ? WHERE key = ?").Bind(value).Bind(a.key).Run();
          break;
      }
      return Accounts::Load(call.db, a.key);
    });
    return DirectReply(after, std::string(field) + " updated");
  };
}

nlohmann::json UpdateName(Call& call) {
  // The check runs before the write, so a refused name leaves the row as it was, and it is the
  // trimmed name that is stored.
  std::string name = CheckedDisplayName(call.Text("name", 256));
  Account after = call.db.Write([&] {
    call.db.Sql("UPDATE users SET name = ?, updated_at = ?, version = version + 1 WHERE key = ?")
        .Bind(name)
        .Bind(call.now)
        .Bind(call.User().key)
        .Run();
    return Accounts::Load(call.db, call.User().key);
  });
  return DirectReply(after, "Profile updated");
}

nlohmann::json FreeCoins(Call&) {
  UserProfileDataResponse reply;
  reply.response.emplace();
  const int coins[] = {50, 100, 150, 200};
  for (int i = 0; i < 4; ++i) reply.response->push_back({false, i > 0, i + 1, coins[i]});
  return Records::Success("Free coins", reply);
}

}  // namespace

void RegisterTestRootEndpoints(Router& router) {
  const struct {
    const char* path;
    Figure figure;
    const char* field;
  } figures[] = {
      {"api/reward/updateCoins", Figure::Coins, "numOfCoins"},
      {"api/reward/updateXp", Figure::Xp, "userXp"},
      {"api/reward/updateWins", Figure::Wins, "wins"},
      {"api/reward/updateLoss", Figure::Losses, "loss"},
      {"api/reward/updateTokenCaptured", Figure::Captured, "tokenCaptured"},
  };
  // The table is gone once this function returns, but each handler has its own copy of the figure
  // and the pointer.
  for (const auto& f : figures)
    router.Add({Method::Post, Root::Test, f.path, Access::Required, ErrorShape::Envelope,
                SetFigure(f.figure, f.field)});
  // The main root has this same path with another handler; the Root value keeps the two apart.
  router.Add({Method::Post, Root::Test, "api/profile/update", Access::Required,
              ErrorShape::Envelope, UpdateName});
  router.Add({Method::Get, Root::Test, "admin/coin/fetch", Access::None, ErrorShape::Envelope,
              FreeCoins});
}

}  // namespace DevBackend
