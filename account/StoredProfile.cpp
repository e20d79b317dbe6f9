/*
 * Keeps one profile as JSON text under a single settings key, where an empty text stands for no
 * profile. Keep overwrites it, Read turns it back into a record and Forget blanks it.
 */
#include "account/StoredProfile.h"

#include <nlohmann/json.hpp>

#include "wirerecords/RecordReader.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/SettingsStore.h"

namespace Com::Zorvani::Pavrelo::StoredProfile {

void Keep(const UserProfileModelData& p) {
    // Absent text fields are written as "", so a profile read back no longer tells absent from
    // empty.
    const nlohmann::json kept = {{"_id", p._id.value_or("")},
                                 {"name", p.name.value_or("")},
                                 {"photo", p.photo.value_or("")},
                                 {"referralCode", p.referralCode.value_or("")},
                                 {"numOfCoins", p.numOfCoins},
                                 {"gamerCash", p.gamerCash},
                                 {"userXp", p.userXp},
                                 {"totalWins", p.totalWins},
                                 {"totalLosses", p.totalLosses},
                                 {"totalOpponentCaptured", p.totalOpponentCaptured},
                                 {"adsLeft", p.adsLeft}};
    Runtime::SettingsStore::Device().SetString(Key, kept.dump());
}

std::optional<UserProfileModelData> Read() {
    const std::string text = Runtime::SettingsStore::Device().GetString(Key);
    if (text.empty()) return std::nullopt;
    try {
        // No record and an exception both end in nullopt, so a damaged text costs the caller only
        // the offline profile.
        if (auto record = ReadRecord<UserProfileModelData>(text)) return *record;
    } catch (const std::exception& e) {
        Runtime::Log::Error(std::string("StoredProfile :: the kept profile cannot be read: ") + e.what());
    }
    return std::nullopt;
}

void Forget() {
    // Writes only when something is kept, so repeated calls leave the settings untouched.
    if (!Runtime::SettingsStore::Device().GetString(Key).empty()) Runtime::SettingsStore::Device().SetString(Key, "");
}

}  // namespace Com::Zorvani::Pavrelo::StoredProfile
