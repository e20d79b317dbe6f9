#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace Runtime {

// The player's key-value store: text and integer values that survive restarts.
// One JSON file in the per-user data folder, written atomically (temporary file then
// rename) and readable by the user only. A corrupt file is logged and replaced by an
// empty store. Device-scoped: SettingsStore::Device().
class SettingsStore {
public:
    static SettingsStore& Device();

    // Points the store at a file and loads it (a missing file is an empty store).
    void Open(std::filesystem::path file);
    const std::filesystem::path& File() const { return file_; }

    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    int GetInt(const std::string& key, int fallback = 0) const;
    void SetString(const std::string& key, std::string value);
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes the file; false (with a log line) when it cannot be written.
    bool Save();
    // Saves after every change when on (the default); tests and batch writers turn it off.
    bool autoSave = true;

private:
    void Changed();
    std::filesystem::path file_;
    std::map<std::string, std::variant<std::string, std::int64_t>> values_;
};

}  // namespace Runtime
