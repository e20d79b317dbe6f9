// The leaderboard's own small rules: the countdown's text, the rules split into rows, what a
// picture field names and the filters each board sends.
#include <gtest/gtest.h>

#include "leaderboard/LeaderboardText.h"

namespace {

using namespace Com::Zorvani::Pavrelo;
namespace T = LeaderboardText;

// Two digits is a minimum width and not a limit, since 100 days shows as 100d. 90061 is 86400 +
// 3600 + 60 + 1, one of each unit, and a negative count reads as zero.
TEST(LeaderboardText, CountdownShowsDaysHoursMinutesSecondsInTwoDigits) {
    const struct {
        long long seconds;
        const char* shown;
    } cases[] = {
        {0, "00d:00h:00m:00s"},
        {59, "00d:00h:00m:59s"},
        {86399, "00d:23h:59m:59s"},
        {86400, "01d:00h:00m:00s"},
        {90061, "01d:01h:01m:01s"},
        {-5, "00d:00h:00m:00s"},
        {100 * 86400LL, "100d:00h:00m:00s"},
    };
    for (const auto& c : cases) EXPECT_EQ(T::Countdown(c.seconds), c.shown) << c.seconds;
}

TEST(LeaderboardText, SecondsLeftAcrossADayAndPastTheEnd) {
    auto at = [](const char* text) { return *DateTime::ParseIso8601(text); };
    EXPECT_EQ(T::SecondsLeft(at("2026-03-01T23:59:58Z"), at("2026-03-02T00:00:00Z")), 2);
    // The end carries an offset of +05:30, so 18:30 there is 13:00 UTC. From 18:30 UTC the day
    // before, that is 18.5 hours, or 66600 seconds.
    EXPECT_EQ(T::SecondsLeft(at("2026-03-01T18:30:00Z"), at("2026-03-02T18:30:00+05:30")), 86400 - 5 * 3600 - 1800);
    EXPECT_EQ(T::SecondsLeft(at("2026-03-02T00:00:01Z"), at("2026-03-02T00:00:00Z")), 0);
    EXPECT_EQ(T::SecondsLeft(DateTime{}, at("2026-03-02T00:00:00Z")), 0) << "a reply without its time";
}

// A band of one rank and a player without points read as they are.
TEST(LeaderboardText, RankTextsSayWhatIsTrue) {
    EXPECT_EQ(T::RankRange(1, 1), "Rank 1");
    EXPECT_EQ(T::RankRange(4, 10), "Rank 4 - 10");
    EXPECT_EQ(T::OwnRank(2, 300), "2");
    EXPECT_EQ(T::OwnRank(1, 0), "-") << "alone on an empty board, with nothing earned";
}

TEST(LeaderboardText, RulesAreCutAtEverySlashN) {
    // The separator is a slash followed by the letter n, two ordinary characters. A real line
    // break stays inside its row.
    EXPECT_EQ(T::SplitRules("Win to rank./nTies go to the older account./nPrizes are paid once."),
              (std::vector<std::string>{"Win to rank.", "Ties go to the older account.", "Prizes are paid once."}));
    EXPECT_EQ(T::SplitRules("One rule\nwith a real line break"),
              (std::vector<std::string>{"One rule\nwith a real line break"}));
    // Two separators in a row keep an empty row between them.
    EXPECT_EQ(T::SplitRules("a/n/nb"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(LeaderboardText, APictureFieldNamesAnAvatarOrAnAddress) {
    const struct {
        const char* photo;
        bool avatar;
        int number;
    } cases[] = {
        {"7", true, 7},
        {"10", true, 10},
        {"11", true, 0},
        {"0", true, 0},
        {"ab", true, 0},
        {"", false, 0},
        {"https://pics.example/p.png", false, 0},
        {"123", false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(T::IsAvatarNumber(c.photo), c.avatar) << c.photo;
        EXPECT_EQ(T::AvatarNumber(c.photo, 10), c.number) << c.photo;
    }
}

TEST(LeaderboardText, EachBoardSendsItsFilters) {
    EXPECT_STREQ(T::FiltersOf(T::Board::Daily).more, "daily");
    EXPECT_STREQ(T::FiltersOf(T::Board::AllTime).first, "allTime");
    EXPECT_STREQ(T::FiltersOf(T::Board::AllTime).more, "alltime");
    EXPECT_STREQ(T::FiltersOf(T::Board::AllTime).prizes, "allTime");
    T::Board board;
    // The assertion guards the next line, because board holds no value until BoardOf succeeds.
    ASSERT_TRUE(T::BoardOf("monthly", board));
    EXPECT_EQ(board, T::Board::Monthly);
    // The match is case-sensitive: alltime is what AllTime sends as more, while its first filter
    // is allTime.
    EXPECT_FALSE(T::BoardOf("alltime", board)) << "only first-page filters name a board";
}

}  // namespace
