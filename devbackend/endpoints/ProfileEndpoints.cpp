// The profile, its update, and the version configuration the loader checks.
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
  AppUpdateData data;
  data.app_version = call.settings.appVersion;
  data.force_update = call.settings.forceUpdate;
  data.description = "Ludo Quorra " + call.settings.appVersion;
  data._id = "configuration";
  data.createdAt = Records::Time(created);
  data.updatedAt = Records::Time(created);
  data.leaderboard_rules = LeaderboardRulesText(call.db);
  AppUpgradeModel reply;
  reply.response_code = 200;
  reply.data = std::move(data);
  reply.message = "Latest configuration";
  return Records::Success("Latest configuration", reply);
}

nlohmann::json FetchProfile(Call& call) {
  UserProfileModel reply;
  reply.response_code = 200;
  reply.data = Records::ProfileData(call.User(), call.settings, call.now);
  reply.message = "Profile";
  return Records::Success("Profile", reply);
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
  UserProfileUpdateModel reply;
  reply.response_code = 200;
  reply.data = Records::ProfileUpdateData(account);
  reply.message = "Profile updated";
  return Records::Success("Profile updated", reply);
}

}  // namespace

void RegisterProfileEndpoints(Router& router) {
  // The loader asks before any sign-in: a token is optional, but a bad one is refused.
  router.Add({Method::Get, Root::Main, "api/profile/getLatestConfiguration", Access::Optional,
              ErrorShape::Envelope, LatestConfiguration, /*light=*/true});
  router.Add({Method::Get, Root::Main, "api/profile/fetch", Access::Required,
              ErrorShape::Envelope, FetchProfile, /*light=*/true});
  router.Add({Method::Post, Root::Main, "api/profile/update", Access::Required,
              ErrorShape::Envelope, UpdateProfile});
}

}  // namespace DevBackend
