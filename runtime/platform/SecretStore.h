#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Runtime {

class SettingsStore;

// The player's secrets (the sign-in tokens), kept apart from the plain settings. One
// interface, a store per platform: on the desktop a file of its own (FileSecretStore); on
// a phone the platform's keystore. Values never reach the log. Device-scoped:
// SecretStore::Device() is the installed store, or one held in memory until one is.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // "" when the key holds nothing.
    virtual std::string Get(const std::string& key) const = 0;
    virtual bool Has(const std::string& key) const = 0;
    // Kept at once; false (with a log line naming the key, never the value) when it could
    // not be kept.
    virtual bool Set(const std::string& key, const std::string& value) = 0;
    virtual bool Remove(const std::string& key) = 0;

    static SecretStore& Device();
    static void Install(std::unique_ptr<SecretStore> store);
};

// Held in memory only: tests, and a device before its store is installed.
class MemorySecretStore final : public SecretStore {
public:
    std::string Get(const std::string& key) const override;
    bool Has(const std::string& key) const override;
    bool Set(const std::string& key, const std::string& value) override;
    bool Remove(const std::string& key) override;

private:
    std::map<std::string, std::string> values_;
};

// A JSON file readable and writable by the user only (mode 0600), rewritten atomically
// (temporary file, sync, rename) on every change. A corrupt file is logged by name and
// read as empty.
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(std::filesystem::path file);
    const std::filesystem::path& File() const { return file_; }

    std::string Get(const std::string& key) const override;
    bool Has(const std::string& key) const override;
    bool Set(const std::string& key, const std::string& value) override;
    bool Remove(const std::string& key) override;

private:
    bool Write(const std::map<std::string, std::string>& values) const;
    std::filesystem::path file_;
    std::map<std::string, std::string> values_;
};

// Moves `keys` that an earlier version kept in the plain settings into `secrets`: a value
// found there is copied (unless `secrets` already holds the key) and then deleted from the
// settings, only once it is safely kept. Running it again finds nothing to move.
void MoveSecretsOutOfSettings(SettingsStore& settings, SecretStore& secrets, const std::vector<std::string>& keys);

}  // namespace Runtime
