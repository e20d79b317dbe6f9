#include "runtime/platform/SecretStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "runtime/platform/Log.h"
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
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Secrets file " + file_.string() + " is unreadable; starting without stored secrets");
        return;
    }
    for (auto& [key, value] : doc.items())
        if (value.is_string()) values_[key] = value.get<std::string>();
}

std::string FileSecretStore::Get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

bool FileSecretStore::Has(const std::string& key) const { return values_.count(key) != 0; }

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
    const std::string text = doc.dump(1);

    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::filesystem::path tmp = file_;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    ::fchmod(fd, 0600);  // a temporary file left with other bits gets the user's only
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), file_.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

void MoveSecretsOutOfSettings(SettingsStore& settings, SecretStore& secrets, const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
        if (!settings.HasKey(key)) continue;
        if (!secrets.Has(key) && !secrets.Set(key, settings.GetString(key))) continue;  // kept where it was
        settings.DeleteKey(key);
        Log::Info("Moved \"" + key + "\" out of the settings into the secret store");
    }
}

}  // namespace Runtime
