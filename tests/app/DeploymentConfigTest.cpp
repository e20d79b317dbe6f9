/*
 * Writes one settings text after another to a temporary file, loads it, and checks either the
 * loaded values or the error. An unknown section, an unknown key, a value of the wrong type and
 * broken syntax must each fail the load with an error that points at the cause. The one good text
 * sets six keys; a key it leaves out is compared with the defaults.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/DeploymentConfig.h"

using namespace Ludo;

TEST(DeploymentConfig, FileOverridesDefaultsAndRefusesWhatItDoesNotKnow) {
    struct Case {
        const char* text;
        bool ok;
        const char* errorHas;
    };
    // The process id keeps test runs side by side from writing the same file.
    auto file = std::filesystem::temp_directory_path() / ("deploy-" + std::to_string(::getpid()) + ".toml");
    for (const Case& c : {
             Case{"[backend]\napi_root = \"https://b/\"\nclient_key = \"k\"\n[room]\nserver = \"wss://r:1\"\npinned_key = \"ab12\"\n"
                  "[links]\nstore = \"https://store/app\"\n[signin]\ngoogle_web_client_id = \"web-id\"\n",
                  true, ""},
             Case{"[backend]\napi_rot = \"x\"\n", false, "backend.api_rot"},
             Case{"[bakend]\n", false, "[bakend]"},
             Case{"[room]\nserver = 9090\n", false, "must be text"},
             Case{"[room\nserver = \"x\"", false, "line"},
         }) {
        // The unnamed stream closes at the end of this statement, so the whole text is in the file
        // before the load reads it.
        std::ofstream(file) << c.text;
        std::string error;
        auto s = LoadDeploymentSettings(file.string(), error);
        EXPECT_EQ(s.has_value(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(s->apiRoot, "https://b/");
        EXPECT_EQ(s->clientKey, "k");
        EXPECT_EQ(s->roomServerAddress, "wss://r:1");
        EXPECT_EQ(s->roomPinnedKey, "ab12");
        EXPECT_EQ(s->storeLink, "https://store/app");
        EXPECT_EQ(s->googleWebClientId, "web-id");
        EXPECT_EQ(s->roomAppId, DefaultDeploymentSettings().roomAppId) << "untouched keys keep their defaults";
        EXPECT_TRUE(s->pinnedKey.empty()) << "no key is built in, and the room's pin is not the backend's";
    }
    std::filesystem::remove(file);
}
