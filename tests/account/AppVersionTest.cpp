// Whether a published version is newer than the installed one.
#include <gtest/gtest.h>

#include "account/AppVersion.h"

using Com::Zorvani::Pavrelo::AppVersion::UpdateNeeded;

TEST(AppVersion, DottedVersionsCompareAsNumbersAndAnythingElseAsText) {
    struct Case {
        const char* installed;
        const char* published;
        bool update;
    } cases[] = {
        {"1.0.5", "1.0.6", true},
        {"1.0.5", "1.0.5", false},
        {"1.0.6", "1.0.5", false},
        {"1.9.0", "1.10.0", true},   // as numbers: 10 is after 9
        {"1.10.0", "1.9.0", false},
        {"1.9", "1.10", true},
        {"1.0", "1.0.0", false},     // a missing piece counts as 0
        {"1.0.0", "1.0", false},
        {"1.0", "1.0.1", true},
        {"2", "10", true},
        {"01.2", "1.10", true},      // leading zeros are read as numbers too
        // A suffix or an unreadable version: as plain text, character by character.
        {"1.0-beta", "1.0", false},
        {"1.9-rc", "1.10", false},
        {"1.0", "1.0-beta", true},
        {"", "1.0.0", true},
        {"1.0.0", "", false},
        {"1..2", "1.3", true},
        {"1.0.0", "99999999999999999999.0", true},  // too long to hold: as text
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateNeeded(c.installed, c.published), c.update)
            << "installed " << c.installed << ", published " << c.published;
}
