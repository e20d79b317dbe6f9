#pragma once
// The profile the home screen last had from the backend, kept in the settings store so that a
// start without the backend shows the player's own name and balances (marked offline) rather
// than nothing.
// It belongs to the sign-in it was fetched with: a change of the stored tokens drops it.
#include <optional>

#include "wirerecords/AccountRecords.h"

namespace Com::Zorvani::Pavrelo::StoredProfile {

inline constexpr const char* Key = "LastProfile";

// Keeps what the home screen and the profile panel show of it (no secret is in a profile).
void Keep(const UserProfileModelData& profile);
std::optional<UserProfileModelData> Read();
void Forget();

}  // namespace Com::Zorvani::Pavrelo::StoredProfile
