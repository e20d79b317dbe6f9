// A guard that trips says where, once for its place, and takes its way out every time.
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/core/Guard.h"

namespace {

struct Marker {
    int steps = 0;
};

// One function per kind of way out; each returns what it got to do.
int Returns(const Marker* m, int& reached) {
    // The second argument is the value returned when the condition fails; the counter below is
    // then left alone.
    LUDO_GUARD_RETURN(m, -1);
    ++reached;
    return m->steps;
}

void ReturnsNothing(const Marker* m, int& reached) {
    // The log quotes the condition as written here, so changing its spelling means changing the
    // table's expected text too.
    LUDO_GUARD(m != nullptr);
    reached += m->steps;
}

int SkipsMissing(const std::vector<const Marker*>& ms) {
    int total = 0;
    for (const Marker* m : ms) {
        // Leaves out just the missing element: 5, null, 2 adds up to 7.
        LUDO_GUARD_CONTINUE(m);
        total += m->steps;
    }
    return total;
}

int StopsAtMissing(const std::vector<const Marker*>& ms) {
    int total = 0;
    for (const Marker* m : ms) {
        // Ends the loop at the first missing element: 5, null, 2 gives 5, and the 2 is never
        // reached.
        LUDO_GUARD_BREAK(m);
        total += m->steps;
    }
    return total;
}

// LUDO_CHECK is an expression: it logs a failure and yields the result, leaving the way out to the
// caller's own if.
int SumPresent(const std::vector<const Marker*>& ms) {
    int total = 0;
    for (const Marker* m : ms)
        if (LUDO_CHECK(m)) total += m->steps;
    return total;
}

// Listens to the default logger through a ring buffer of 16 lines. A test that counts lines must
// log fewer than that, because a full buffer stops growing and a new line would no longer raise
// the count.
class GuardTest : public ::testing::Test {
protected:
    void SetUp() override { spdlog::default_logger()->sinks().push_back(log); }
    void TearDown() override {
        auto& sinks = spdlog::default_logger()->sinks();
        // Takes out this fixture's sink alone; the default logger and its other sinks carry on
        // after the test.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), log), sinks.end());
    }
    std::vector<std::string> Lines() { return log->last_formatted(); }
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
};

TEST_F(GuardTest, EachKindTakesItsWayOutAndNamesItsPlaceOnce) {
    const Marker five{5}, two{2};
    // The function and condition are matched against the log line, so they must equal the names
    // and text used in the guards above.
    struct Case {
        const char* name;
        std::function<int()> tripped, passing;
        int trippedResult, passingResult;
        const char* function, *condition;
    };
    // Declared ahead of the table because its lambdas hold a reference to it. The rows for a plain
    // return set it to zero first, or the 2 left by the passing call would be read as the tripped
    // call's result.
    int reached = 0;
    const std::vector<Case> cases = {
        {"return a value", [&] { return Returns(nullptr, reached); }, [&] { return Returns(&five, reached); }, -1, 5,
         "Returns", "m"},
        {"return", [&] { reached = 0; ReturnsNothing(nullptr, reached); return reached; },
         [&] { reached = 0; ReturnsNothing(&two, reached); return reached; }, 0, 2, "ReturnsNothing", "m != nullptr"},
        {"continue", [&] { return SkipsMissing({&five, nullptr, &two}); }, [&] { return SkipsMissing({&five, &two}); }, 7,
         7, "SkipsMissing", "m"},
        {"break", [&] { return StopsAtMissing({&five, nullptr, &two}); }, [&] { return StopsAtMissing({&two, &five}); },
         5, 7, "StopsAtMissing", "m"},
        {"check", [&] { return SumPresent({&five, nullptr, &two}); }, [&] { return SumPresent({&two, &five}); }, 7, 7,
         "SumPresent", "m"},
    };
    // A place logs its first trip only, so nothing may trip these functions before this loop does;
    // the expected extra line would then be missing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = Lines().size();
        EXPECT_EQ(c.passing(), c.passingResult);
        EXPECT_EQ(Lines().size(), before) << "a guard that holds says nothing";
        EXPECT_EQ(c.tripped(), c.trippedResult);
        auto lines = Lines();
        ASSERT_EQ(lines.size(), before + 1);
        const std::string& line = lines.back();
        EXPECT_NE(line.find("[warning]"), std::string::npos) << line;
        // The text stops at the colon, so the guards can move to other lines without breaking the
        // test.
        EXPECT_NE(line.find("tests/runtime/GuardTest.cpp:"), std::string::npos) << "the path inside the tree: " << line;
        EXPECT_NE(line.find(std::string(" ") + c.function + ": guard failed: " + c.condition), std::string::npos) << line;
        // The second trip must give the same result with no new line: silence applies to the log,
        // not to the guard.
        EXPECT_EQ(c.tripped(), c.trippedResult) << "the way out is taken every time";
        EXPECT_EQ(Lines().size(), before + 1) << "only the first trip of a place is logged";
    }
}

}  // namespace
