// The server's SQLite writes: every request connection's writes run on one writer, those that
// wait together commit together, and each write's failure undoes its own work only.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "storage/SqliteDb.h"

namespace DevBackend {
namespace {

using namespace std::chrono_literals;

class SqliteWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (std::filesystem::temp_directory_path() /
            ("writer-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".sqlite3"))
               .string();
    SqliteDb(path).Exec("CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT NOT NULL UNIQUE)");
    open = Db::RequestConnections(path);
  }
  void TearDown() override {
    open = nullptr;
    for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path + end);
  }

  // Runs each write on a connection of its own, all of them queued while the writer mutex is
  // held, so that they share transactions; the outcome of each: "" or what it threw.
  std::vector<std::string> RunTogether(const std::vector<std::function<void(Db&)>>& writes) {
    std::vector<std::unique_ptr<Db>> connections;
    for (size_t i = 0; i < writes.size(); ++i) connections.push_back(open());
    std::vector<std::string> outcomes(writes.size());
    std::vector<std::thread> threads;
    {
      std::lock_guard held(SqliteDb::WriterMutex());
      for (size_t i = 0; i < writes.size(); ++i)
        threads.emplace_back([&, i] {
          Db& db = *connections[i];
          try {
            db.Write([&] { writes[i](db); });
          } catch (const std::exception& e) {
            outcomes[i] = e.what();
          }
        });
      std::this_thread::sleep_for(200ms);
    }
    for (auto& thread : threads) thread.join();
    return outcomes;
  }

  std::vector<std::string> Values() {
    auto db = open();
    std::vector<std::string> values;
    auto q = db->Sql("SELECT v FROM t ORDER BY v");
    while (q.Next()) values.push_back(q.Text(0));
    return values;
  }

  static void Insert(Db& db, const std::string& value) { db.Sql("INSERT INTO t (v) VALUES (?)").Bind(value).Run(); }

  std::string path;
  std::function<std::unique_ptr<Db>()> open;
};

TEST_F(SqliteWriterTest, AWriteThatFailsUndoesItsOwnWorkOnlyAndTheOthersAreCommitted) {
  std::vector<std::function<void(Db&)>> writes;
  for (int i = 0; i < 12; ++i) {
    std::string name = "w" + std::to_string(i / 10) + std::to_string(i % 10);
    writes.push_back([name, i](Db& db) {
      Insert(db, name);
      int64_t key = db.LastRowId();
      auto q = db.Sql("SELECT v FROM t WHERE k = ?");  // a write reads what it wrote
      q.Bind(key);
      if (!q.Next() || q.Text(0) != name) throw std::logic_error("not read back: " + name);
      if (i % 3 == 0) throw std::runtime_error("refused " + name);  // after its insert
      if (i % 3 == 1) Insert(db, name);                              // a constraint fails
    });
  }
  auto outcomes = RunTogether(writes);
  std::vector<std::string> expected;
  for (int i = 0; i < 12; ++i) {
    std::string name = "w" + std::to_string(i / 10) + std::to_string(i % 10);
    if (i % 3 == 0) {
      EXPECT_EQ(outcomes[i], "refused " + name);
    } else if (i % 3 == 1) {
      EXPECT_NE(outcomes[i].find("UNIQUE"), std::string::npos) << outcomes[i];
    } else {
      EXPECT_EQ(outcomes[i], "") << name;
      expected.push_back(name);
    }
  }
  EXPECT_EQ(Values(), expected);
}

TEST_F(SqliteWriterTest, ATransactionEndedUnderItsWritesKeepsNoneOfThemHalfDone) {
  // A write that ends the transaction stands in for SQLite ending it by itself (a full disk):
  // the writes that shared it run again, and each is recorded once.
  auto outcomes = RunTogether({
      [](Db& db) { Insert(db, "a"); },
      [](Db& db) { Insert(db, "b"); },
      [](Db& db) {
        Insert(db, "lost");
        db.Exec("ROLLBACK");
      },
      [](Db& db) { Insert(db, "c"); },
  });
  EXPECT_EQ(outcomes[0], "");
  EXPECT_EQ(outcomes[1], "");
  EXPECT_NE(outcomes[2], "");
  EXPECT_EQ(outcomes[3], "");
  EXPECT_EQ(Values(), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace DevBackend
