#pragma once
// Reply records several endpoints share, with the key names the game reads.
#include "core/Settings.h"
#include "domain/Accounts.h"

#include <nlohmann/json.hpp>

namespace DevBackend::Records {

// `UserProfileModelData` of the profile fetch.
nlohmann::json ProfileData(const Account& account, const Settings& settings, int64_t now);
// `UserProfileUpdateModelData` of the profile update.
nlohmann::json ProfileUpdateData(const Account& account);
// `UserProfileData` of the test API root's replies.
nlohmann::json DirectProfileData(const Account& account);
// A success envelope: status true, response_code 200 and the message.
nlohmann::json Success(const std::string& message);

}  // namespace DevBackend::Records
