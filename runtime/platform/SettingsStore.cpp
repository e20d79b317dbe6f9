/*
 * Keeps text and integer settings in a map and mirrors them to one JSON object on disk. Open fills
 * the map, the getters read from it, and the setters and deletes go through Changed, which saves
 * the whole map when autoSave is on and a file has been set. Until Open is called, changes stay in
 * memory.
 */
#include "runtime/platform/SettingsStore.h"

#include <nlohmann/json.hpp>

#include "runtime/platform/Log.h"
#include "runtime/platform/PrivateFile.h"

namespace Runtime {

SettingsStore& SettingsStore::Device() {
    // One store per thread, so each device thread has to open its own.
    static thread_local SettingsStore s;
    return s;
}

void SettingsStore::Open(std::filesystem::path file) {
    file_ = std::move(file);
    // Cleared before the read, so a missing or corrupt file leaves an empty store and not the
    // values of the file opened before.
    values_.clear();
    auto read = PrivateFile::ReadJsonObject(file_);
    if (read.state == PrivateFile::ReadState::Unreadable)
        Log::Error("Settings file " + file_.string() + " is corrupt; starting with empty settings");
    if (read.state != PrivateFile::ReadState::Read) return;
    for (auto& [k, v] : read.doc.items()) {
        if (v.is_string()) values_[k] = v.get<std::string>();
        else if (v.is_number_integer()) values_[k] = v.get<std::int64_t>();
        else Log::Error("Settings file: ignoring key \"" + k + "\" of an unknown kind");
    }
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // An integer under this key gives the fallback; nothing is converted between kinds.
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

int SettingsStore::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* i = std::get_if<std::int64_t>(&it->second)) return static_cast<int>(*i);
    return fallback;
}

void SettingsStore::SetString(const std::string& key, std::string value) {
    values_[key] = std::move(value);
    Changed();
}

void SettingsStore::SetInt(const std::string& key, int value) {
    values_[key] = static_cast<std::int64_t>(value);
    Changed();
}

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void SettingsStore::DeleteKey(const std::string& key) {
    // Deleting an absent key changes nothing and so writes nothing.
    if (values_.erase(key)) Changed();
}

void SettingsStore::DeleteAll() {
    values_.clear();
    Changed();
}

void SettingsStore::Changed() {
    if (autoSave && !file_.empty()) Save();
}

bool SettingsStore::Save() {
    if (file_.empty()) return false;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& entry : values_) {
        const std::string& key = entry.first;
        // Writes each value as its own JSON kind, so Open gets text back as text and integers as
        // integers.
        std::visit([&](auto& x) { doc[key] = x; }, entry.second);
    }
    if (!PrivateFile::WriteAtomically(file_, doc.dump(1))) {
        Log::Error("Settings could not be saved to " + file_.string());
        return false;
    }
    return true;
}

}  // namespace Runtime
