// The host app's message split as the bridge splits it.
#include <gtest/gtest.h>

#include "engine/HostMessage.h"

namespace Com::Zorvani::Pavrelo {
namespace {

// One colon is enough for a message to hold, even with nothing on one side of it: "tok:" gives the
// token "tok" and an empty contest. Without a colon there is no result at all.
TEST(HostMessage, SplitsAtTheColonsIntoTokenAndContestAndDropsTheRest) {
    struct Case {
        const char* message;
        bool holds;
        const char* token;
        const char* contest;
    } cases[] = {
        {"Bearer eyJ.a.b:C1", true, "Bearer eyJ.a.b", "C1"},
        {"tok:C1:extra:more", true, "tok", "C1"},
        {"tok:", true, "tok", ""},
        {":C1", true, "", "C1"},
        {"no colon at all", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        auto m = HostMessage::Parse(c.message);
        ASSERT_EQ(m.has_value(), c.holds) << c.message;
        // For messages without a colon the absence itself was the check.
        if (!m) continue;
        EXPECT_EQ(m->jwtToken, c.token) << c.message;
        EXPECT_EQ(m->contestId, c.contest) << c.message;
    }
}

}  // namespace
}  // namespace Com::Zorvani::Pavrelo
