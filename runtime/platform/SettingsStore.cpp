#include "runtime/platform/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "runtime/platform/Log.h"

namespace Runtime {

SettingsStore& SettingsStore::Device() {
    static thread_local SettingsStore s;
    return s;
}

void SettingsStore::Open(std::filesystem::path file) {
    file_ = std::move(file);
    values_.clear();
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Settings file " + file_.string() + " is corrupt; starting with empty settings");
        return;
    }
    for (auto& [k, v] : doc.items()) {
        if (v.is_string()) values_[k] = v.get<std::string>();
        else if (v.is_number_integer()) values_[k] = v.get<std::int64_t>();
        else Log::Error("Settings file: ignoring key \"" + k + "\" of an unknown kind");
    }
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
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
        std::visit([&](auto& x) { doc[key] = x; }, entry.second);
    }
    std::string text = doc.dump(1);

    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::filesystem::path tmp = file_;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error("Settings could not be written to " + tmp.string());
        return false;
    }
    ::fchmod(fd, 0600);  // an older temporary file may have had other bits
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), file_.c_str()) != 0) {
        Log::Error("Settings could not be saved to " + file_.string());
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace Runtime
