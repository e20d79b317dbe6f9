// The profile, its update, and the version configuration the loader checks.
#include "core/Clock.h"
#include "endpoints/Endpoints.h"
#include "endpoints/ProfileFields.h"
#include "endpoints/Records.h"
#include "http/ApiError.h"

namespace DevBackend {

namespace {

std::string LeaderboardRulesText(Db& db) {
  auto q = db.Sql("SELECT value FROM config WHERE key = 'leaderboard_rules'");
  return q.Next() ? q.Text(0) : "";
}

int64_t ConfigCreatedAt(Db& db) {
  auto q = db.Sql("SELECT value FROM config WHERE key = 'created_at'");
  return q.Next() ? q.Int(0) : 0;
}

nlohmann::json LatestConfiguration(Call& call) {
  int64_t created = ConfigCreatedAt(call.db);
  nlohmann::json reply = Records::Success("Latest configuration");
  reply["data"] = {
      {"app_version", call.settings.appVersion},
      {"force_update", call.settings.forceUpdate},
      {"description", "Ludo Quorra " + call.settings.appVersion},
      {"ads_watch_coins", 0},
      {"app_install_coins", 0},
      {"_id", "configuration"},
      {"createdAt", IsoTime(created)},
      {"updatedAt", IsoTime(created)},
      {"leaderboard_rules", LeaderboardRulesText(call.db)},
  };
  return reply;
}

nlohmann::json FetchProfile(Call& call) {
  nlohmann::json reply = Records::Success("Profile");
  reply["data"] = Records::ProfileData(call.User(), call.settings, call.now);
  return reply;
}

nlohmann::json UpdateProfile(Call& call) {
  auto name = call.OptionalText("name", 256);
  auto photo = call.OptionalText("photo", 1024);
  // The game sends its own experience points with every update (0 when it has
  // none): the server keeps its own count and only checks the field's form.
  call.OptionalInt("userXp", 0, INT32_MAX);
  std::optional<std::string> newName, newPhoto;
  if (name && !name->empty()) newName = CheckedDisplayName(*name);
  if (photo && !photo->empty()) newPhoto = CheckedPhoto(*photo);
  Account account = call.db.Write([&] {
    call.db.Sql("UPDATE users SET name = COALESCE(?, name), photo = COALESCE(?, photo), "
                "updated_at = ?, version = version + 1 WHERE key = ?")
        .Bind(newName)
        .Bind(newPhoto)
        .Bind(call.now)
        .Bind(call.User().key)
        .Run();
    return Accounts::Load(call.db, call.User().key);
  });
  nlohmann::json reply = Records::Success("Profile updated");
  reply["data"] = Records::ProfileUpdateData(account);
  return reply;
}

}  // namespace

void RegisterProfileEndpoints(Router& router) {
  // The loader asks before any sign-in: a token is optional, but a bad one is refused.
  router.Add({Method::Get, Root::Main, "api/profile/getLatestConfiguration", Access::Optional,
              ErrorShape::Envelope, LatestConfiguration});
  router.Add({Method::Get, Root::Main, "api/profile/fetch", Access::Required,
              ErrorShape::Envelope, FetchProfile});
  router.Add({Method::Post, Root::Main, "api/profile/update", Access::Required,
              ErrorShape::Envelope, UpdateProfile});
}

}  // namespace DevBackend
