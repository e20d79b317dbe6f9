/*
 * Checks a key-value settings store by writing through one instance and reading the same file
 * through another. No save call appears: changes have to reach the disk by themselves. The file
 * must be readable by its owner alone, and damaged content must lead to an empty store that still
 * works.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "runtime/platform/SettingsStore.h"

using namespace Runtime;
namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        file = dir / "prefs.json";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir, file;
};

TEST_F(SettingsStoreTest, RoundTripThroughTheFileWithUserOnlyMode) {
    {
        SettingsStore s;
        s.Open(file);
        s.SetString("Guest_jwt", "abc");
        s.SetInt("Avatar", 7);
        s.SetString("gone", "x");
        s.DeleteKey("gone");
    }
    SettingsStore again;
    again.Open(file);
    EXPECT_EQ(again.GetString("Guest_jwt"), "abc");
    EXPECT_EQ(again.GetInt("Avatar"), 7);
    EXPECT_FALSE(again.HasKey("gone"));
    // The stored value has another type, so the caller's default comes back as if the key were
    // missing.
    EXPECT_EQ(again.GetInt("Guest_jwt", -1), -1) << "a text is not an integer";
    EXPECT_EQ(again.GetString("missing", "d"), "d");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(SettingsStoreTest, CorruptFileGivesAnEmptyStoreThatCanBeSavedAgain) {
    fs::create_directories(dir);
    // Cut off in the middle, so it does not parse although the Sound entry looks complete.
    std::ofstream(file) << "{\"Sound\": 1, trunc";
    SettingsStore s;
    s.Open(file);
    EXPECT_FALSE(s.HasKey("Sound"));
    s.SetInt("Sound", 0);
    // The first store is still open here, so SetInt itself must have written the file.
    SettingsStore again;
    again.Open(file);
    // The default of 5 differs from the stored 0, so 0 can only come from the file.
    EXPECT_EQ(again.GetInt("Sound", 5), 0);
}
