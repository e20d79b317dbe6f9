/*
 * Reads and writes the sign-in tokens in the device's secret store and ties the kept profile to
 * them, so that a changed token also drops the profile.
 */
#include "account/SessionTokens.h"

#include "account/StoredProfile.h"

#include "runtime/platform/SecretStore.h"
#include "runtime/platform/SettingsStore.h"

namespace Com::Zorvani::Pavrelo::SessionTokens {

const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = {Guest, Gmail, Facebook};
    return keys;
}

std::string Get(const char* key) { return Runtime::SecretStore::Device().Get(key); }

// Another sign-in (or a sign-out) makes the kept profile someone else's.
bool Set(const char* key, const std::string& value) {
    // The comparison must come before the write, which replaces the old value. Storing the same
    // token again keeps the profile.
    if (Runtime::SecretStore::Device().Get(key) != value) StoredProfile::Forget();
    return Runtime::SecretStore::Device().Set(key, value);
}

bool AnyStored() {
    for (const auto& key : Keys())
        if (!Runtime::SecretStore::Device().Get(key).empty()) return true;
    return false;
}

void MoveOutOfSettings() {
    Runtime::MoveSecretsOutOfSettings(Runtime::SettingsStore::Device(), Runtime::SecretStore::Device(), Keys());
}

}  // namespace Com::Zorvani::Pavrelo::SessionTokens
