/*
 * Keeps secrets per thread in the store that Install put in place, or in memory until then.
 * FileSecretStore loads its file once, answers reads from values_, and writes the whole map back
 * on each change. MoveSecretsOutOfSettings uses only the SecretStore interface, so it works with
 * either store.
 */
#include "runtime/platform/SecretStore.h"

#include <nlohmann/json.hpp>

#include "runtime/platform/Log.h"
#include "runtime/platform/PrivateFile.h"
#include "runtime/platform/SettingsStore.h"

namespace Runtime {

namespace {

std::unique_ptr<SecretStore>& Slot() {
    static thread_local std::unique_ptr<SecretStore> store;
    return store;
}

}  // namespace

SecretStore& SecretStore::Device() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<MemorySecretStore>();
    return *slot;
}

// The previous store is destroyed with anything it held only in memory, and after a null store
// Device() makes a new in-memory one.
void SecretStore::Install(std::unique_ptr<SecretStore> store) { Slot() = std::move(store); }

std::string MemorySecretStore::Get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

bool MemorySecretStore::Has(const std::string& key) const { return values_.count(key) != 0; }

bool MemorySecretStore::Set(const std::string& key, const std::string& value) {
    values_[key] = value;
    return true;
}

bool MemorySecretStore::Remove(const std::string& key) {
    values_.erase(key);
    return true;
}

FileSecretStore::FileSecretStore(std::filesystem::path file) : file_(std::move(file)) {
    auto read = PrivateFile::ReadJsonObject(file_);
    if (read.state == PrivateFile::ReadState::Unreadable)
        Log::Error("Secrets file " + file_.string() + " is unreadable; starting without stored secrets");
    if (read.state != PrivateFile::ReadState::Read) return;
    // Values that are not strings are skipped, so the next write leaves them out of the file.
    for (auto& [key, value] : read.doc.items())
        if (value.is_string()) values_[key] = value.get<std::string>();
}

std::string FileSecretStore::Get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

bool FileSecretStore::Has(const std::string& key) const { return values_.count(key) != 0; }

// The change is made on a copy and adopted only once the file holds it, so after a failure Get
// still answers with the old value.
bool FileSecretStore::Set(const std::string& key, const std::string& value) {
    auto next = values_;
    next[key] = value;
    if (!Write(next)) {
        Log::Error("The secret \"" + key + "\" could not be kept in " + file_.string());
        return false;
    }
    values_ = std::move(next);
    return true;
}

bool FileSecretStore::Remove(const std::string& key) {
    // Nothing to remove counts as success and spares a write.
    if (!values_.count(key)) return true;
    auto next = values_;
    next.erase(key);
    if (!Write(next)) {
        Log::Error("The secret \"" + key + "\" could not be removed from " + file_.string());
        return false;
    }
    values_ = std::move(next);
    return true;
}

bool FileSecretStore::Write(const std::map<std::string, std::string>& values) const {
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : values) doc[key] = value;
    return PrivateFile::WriteAtomically(file_, doc.dump(1));
}

void MoveSecretsOutOfSettings(SettingsStore& settings, SecretStore& secrets, const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
        if (!settings.HasKey(key)) continue;
        // If the store already has the key, its value wins and the settings copy is just deleted;
        // if Set fails, the settings copy stays for a later run.
        if (!secrets.Has(key) && !secrets.Set(key, settings.GetString(key))) continue;  // kept where it was
        settings.DeleteKey(key);
        Log::Info("Moved \"" + key + "\" out of the settings into the secret store");
    }
}

}  // namespace Runtime
