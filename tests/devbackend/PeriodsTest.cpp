// Period boundaries at the configured day offset (the integration tests cannot move the clock).
#include "core/Clock.h"
#include "domain/Periods.h"

#include <gtest/gtest.h>

namespace DevBackend {
namespace {

// Only for literals known to parse, since the result is dereferenced unchecked.
int64_t At(const char* iso) { return *ParseIsoTime(iso); }

TEST(Periods, WindowsStartAtLocalMidnight) {
  // Minutes ahead of UTC. Local midnight is therefore 18:30 UTC on the day before, the time of day
  // in every boundary below.
  const int ist = 330;
  const struct {
    Period period;
    const char* now;
    const char* start;
    const char* end;
  } cases[] = {
      // 22:15 UTC on Sunday 17 Dec 2023 is 03:45 on Monday 18 Dec in IST.
      {Period::Daily, "2023-12-17T22:15:00Z", "2023-12-17T18:30:00.000Z", "2023-12-18T18:30:00.000Z"},
      {Period::Weekly, "2023-12-17T22:15:00Z", "2023-12-17T18:30:00.000Z", "2023-12-24T18:30:00.000Z"},
      {Period::Weekly, "2023-12-17T18:29:59Z", "2023-12-10T18:30:00.000Z", "2023-12-17T18:30:00.000Z"},
      {Period::Monthly, "2023-12-31T19:00:00Z", "2023-12-31T18:30:00.000Z", "2024-01-31T18:30:00.000Z"},
      {Period::Monthly, "2024-02-10T00:00:00Z", "2024-01-31T18:30:00.000Z", "2024-02-29T18:30:00.000Z"},
  };
  for (const auto& c : cases) {
    // A window includes its start and excludes its end: the second before 18:30 on 17 December is
    // still in the old week, and 18:30 itself opens the next. Weeks begin on Monday.
    Window w = CurrentWindow(c.period, At(c.now), ist);
    EXPECT_EQ(IsoTime(w.startMs), c.start) << PeriodName(c.period) << " at " << c.now;
    EXPECT_EQ(IsoTime(w.endMs), c.end) << PeriodName(c.period) << " at " << c.now;
  }
  // The previous window ends where the current one starts, so it begins a day earlier.
  Window previous = PreviousWindow(Period::Daily, At("2023-12-17T22:15:00Z"), ist);
  EXPECT_EQ(IsoTime(previous.startMs), "2023-12-16T18:30:00.000Z");
  EXPECT_EQ(DayNumber(At("2023-12-17T18:29:59Z"), ist) + 1, DayNumber(At("2023-12-17T18:30:00Z"), ist));
  // The all-time board runs to the end of the calendar year.
  EXPECT_EQ(IsoTime(CurrentWindow(Period::AllTime, At("2023-06-01T00:00:00Z"), 0).endMs), "2024-01-01T00:00:00.000Z");
}

// An unknown or empty name gives no value instead of falling back to some period.
TEST(Periods, FilterNamesAsTheGameSendsThem) {
  EXPECT_EQ(ParsePeriod("allTime"), Period::AllTime);
  EXPECT_EQ(ParsePeriod("alltime"), Period::AllTime);  // load more on the all-time tab
  EXPECT_EQ(ParsePeriod("Daily"), Period::Daily);
  EXPECT_FALSE(ParsePeriod("yearly"));
  EXPECT_FALSE(ParsePeriod(""));
}

}  // namespace
}  // namespace DevBackend
