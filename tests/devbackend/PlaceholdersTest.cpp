/*
 * Checks that question-mark placeholders are rewritten to PostgreSQL's dollar form, leaving quoted
 * text alone.
 */
#include "storage/PostgresDb.h"

#include <gtest/gtest.h>

namespace DevBackend {
namespace {

TEST(PostgresPlaceholders, SqliteFormsBecomeNumberedOnesOutsideQuotedText) {
  struct Case {
    const char* sql;
    const char* translated;
    int count;
  };
  const Case cases[] = {
      {"SELECT 1", "SELECT 1", 0},
      {"UPDATE t SET a = ?, b = ? WHERE c = ?", "UPDATE t SET a = $1, b = $2 WHERE c = $3", 3},
      {"UPDATE t SET a = a + ?1 WHERE a + ?1 >= 0 AND k = ?2", "UPDATE t SET a = a + $1 WHERE a + $1 >= 0 AND k = $2", 2},
      {"SELECT '?' || ? FROM \"q?\"", "SELECT '?' || $1 FROM \"q?\"", 1},
      {"VALUES (?12)", "VALUES ($12)", 12},
  };
  for (const auto& c : cases) {
    // Starts at -1 so that a count never written shows up. The expected count is the highest
    // parameter number, so ?12 alone gives 12 and a repeated ?1 adds nothing.
    int count = -1;
    EXPECT_EQ(PostgresDb::TranslatePlaceholders(c.sql, count), c.translated) << c.sql;
    EXPECT_EQ(count, c.count) << c.sql;
  }
}

}  // namespace
}  // namespace DevBackend
