/*
 * Runs a file-backed store of secret values against a real file in a temporary folder. The tests
 * look at the file's mode and content, open further stores on the same path to see what reached
 * the disk, and move keys over from the plain settings store. A ring-buffer sink on the default
 * logger collects the log lines, so that each test can also check that a value did not get into
 * them.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/platform/SecretStore.h"
#include "runtime/platform/SettingsStore.h"

using namespace Runtime;
namespace fs = std::filesystem;

namespace {

class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs apart. The folder is only named and cleared
        // here, not made, so a store's first write has to create it.
        dir = fs::temp_directory_path() / ("secrets-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        file = dir / "secrets.json";
        spdlog::default_logger()->sinks().push_back(log);
    }
    void TearDown() override {
        auto& sinks = spdlog::default_logger()->sinks();
        // The default logger is shared by the whole process, so the sink must come off again or it
        // would go on collecting lines from later tests.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), log), sinks.end());
        fs::remove_all(dir);
    }
    // Sees only the last 64 lines, the size of the ring buffer.
    bool LogMentions(const std::string& text) const {
        for (auto& line : log->last_formatted())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir, file;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
};

TEST_F(SecretStoreTest, FileIsUserOnlyWrittenWholeAndReadBack) {
    {
        FileSecretStore store(file);
        ASSERT_TRUE(store.Set("Guest_jwt", "Bearer g.1"));
        ASSERT_TRUE(store.Set("Gmail_jwt", ""));
        ASSERT_TRUE(store.Set("Guest_jwt", "Bearer g.2"));
        ASSERT_TRUE(store.Set("gone", "x"));
        ASSERT_TRUE(store.Remove("gone"));
    }
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask leaves just the permission bits without the file type; 0600 is read and write for
    // the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp")) << "the temporary file is renamed over the old one";

    FileSecretStore again(file);
    EXPECT_EQ(again.Get("Guest_jwt"), "Bearer g.2");
    EXPECT_TRUE(again.Has("Gmail_jwt")) << "a cleared key is kept as the empty text";
    EXPECT_EQ(again.Get("Gmail_jwt"), "");
    EXPECT_FALSE(again.Has("gone"));
    EXPECT_FALSE(LogMentions("g.2"));
}

TEST_F(SecretStoreTest, UnwritableOrCorruptFileLosesNothingAndLogsNoValue) {
    fs::create_directories(dir);
    std::ofstream(file) << "{not json";
    FileSecretStore corrupt(file);
    EXPECT_FALSE(corrupt.Has("Guest_jwt"));
    EXPECT_TRUE(LogMentions("unreadable"));

    // A folder where the file should be: the write fails and the value in memory stays the old one.
    fs::remove(file);
    // The file is absent at this point, so this write makes a new one: a store that began from a
    // corrupt file can still be used.
    ASSERT_TRUE(corrupt.Set("Guest_jwt", "Bearer first"));
    fs::remove(file);
    fs::create_directories(file);
    EXPECT_FALSE(corrupt.Set("Guest_jwt", "Bearer s3cret"));
    EXPECT_EQ(corrupt.Get("Guest_jwt"), "Bearer first");
    // The failed write is logged under its key, and the value must stay out of the line.
    EXPECT_TRUE(LogMentions("Guest_jwt"));
    EXPECT_FALSE(LogMentions("s3cret"));
}

TEST_F(SecretStoreTest, TokensInThePlainSettingsMoveOnce) {
    SettingsStore settings;
    settings.Open(dir / "settings.json");
    settings.SetString("Guest_jwt", "Bearer old.guest");
    settings.SetString("Facebook_jwt", "");
    settings.SetString("Gmail_jwt", "Bearer stale");
    settings.SetInt("Avatar", 4);
    FileSecretStore secrets(file);
    ASSERT_TRUE(secrets.Set("Gmail_jwt", "Bearer newer"));  // already held: the store's value wins

    // One key for each situation: Guest_jwt is only in the settings and moves, Gmail_jwt is in
    // both and keeps the store's value, and Facebook_jwt was set to an empty text and must still
    // arrive as a key. All three then leave the settings.
    const std::vector<std::string> keys = {"Guest_jwt", "Gmail_jwt", "Facebook_jwt"};
    MoveSecretsOutOfSettings(settings, secrets, keys);
    EXPECT_EQ(secrets.Get("Guest_jwt"), "Bearer old.guest");
    EXPECT_EQ(secrets.Get("Gmail_jwt"), "Bearer newer");
    EXPECT_TRUE(secrets.Has("Facebook_jwt"));
    for (const auto& key : keys) EXPECT_FALSE(settings.HasKey(key)) << key;
    EXPECT_EQ(settings.GetInt("Avatar"), 4);
    // Reads the raw file, since HasKey alone would not show what is still on disk.
    EXPECT_EQ(Slurp(dir / "settings.json").find("old.guest"), std::string::npos) << "gone from the settings file";

    ASSERT_TRUE(secrets.Set("Guest_jwt", "Bearer signed.in.again"));
    MoveSecretsOutOfSettings(settings, secrets, keys);  // the next start: nothing left to move
    // A new store on the same path shows that the second move left the newer token in the file as
    // well.
    EXPECT_EQ(FileSecretStore(file).Get("Guest_jwt"), "Bearer signed.in.again");
    EXPECT_FALSE(LogMentions("old.guest"));
}

}  // namespace
