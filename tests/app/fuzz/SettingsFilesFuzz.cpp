// The files a device reads at start: its settings store, its secret store and the
// deployment settings. Any of them may be damaged on disk; reading one must give an error or
// an empty store, never a crash, and what the settings store keeps survives its own rewrite.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/DeploymentConfig.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/SecretStore.h"
#include "runtime/platform/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

// The files live in memory where the system offers a memory file system: the stores read,
// write, sync and rename real files all the same, without a disk sync per input.
fs::path MakeFolder() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path f = base / ("settings-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(f);
    return f;
}

const fs::path& Folder() {
    static const fs::path folder = MakeFolder();
    return folder;
}

void Write(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Expect(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A damaged file is logged with its path only; printing that line for every input
    // would cost more than the reading itself.
    Runtime::Log::SetLevel(Runtime::Log::Level::Off);
    (void)Folder();
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(Folder(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const fs::path file = Folder() / "input";

    Write(file, bytes);
    std::string error;
    const auto deployment = Ludo::LoadDeploymentSettings(file.string(), error);
    Expect(deployment.has_value() || !error.empty());

    Write(file, bytes);
    {
        Runtime::FileSecretStore secrets(file);
        (void)secrets.Get("token");
    }

    Write(file, bytes);
    Runtime::SettingsStore first;
    first.autoSave = false;
    first.Open(file);
    Expect(first.Save());
    Runtime::SettingsStore second;
    second.Open(file);
    const auto doc = nlohmann::json::parse(bytes, nullptr, false);
    if (!doc.is_discarded() && doc.is_object()) {
        for (const auto& [key, value] : doc.items()) {
            Expect(first.HasKey(key) == second.HasKey(key));
            Expect(first.GetString(key, "\x01") == second.GetString(key, "\x01"));
            Expect(first.GetInt(key, -7) == second.GetInt(key, -7));
        }
    }
    return 0;
}
