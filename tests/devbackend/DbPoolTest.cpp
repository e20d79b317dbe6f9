// The storage connections the request threads share: never more than the pool's size, and a
// request beyond it waits for one to be given back rather than opening another.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>

#include "storage/DbPool.h"

using DevBackend::Db;
using DevBackend::DbPool;
using namespace std::chrono_literals;

TEST(DbPool, ARequestBeyondItsSizeWaitsForAConnectionGivenBack) {
    auto path = std::filesystem::temp_directory_path() /
                ("dbpool-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".sqlite3");
    {
        DbPool pool(path.string(), 2);
        std::optional<DbPool::Lease> first(pool.Acquire()), second(pool.Acquire());
        Db* firstDb = &**first;
        EXPECT_NE(firstDb, &**second);
        auto third = std::async(std::launch::async, [&] { return &*pool.Acquire(); });
        EXPECT_EQ(third.wait_for(200ms), std::future_status::timeout) << "a third connection was opened";
        first.reset();
        ASSERT_EQ(third.wait_for(2s), std::future_status::ready);
        EXPECT_EQ(third.get(), firstDb) << "the connection given back is the one lent again";
    }
    for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + end);
}

// What an event loop may take: a connection already open and idle, never one opened for it,
// and given back like any other.
TEST(DbPool, AnIdleLocalConnectionIsLentWithoutWaitingOrOpening) {
    auto path = std::filesystem::temp_directory_path() /
                ("dbpool-idle-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                 ".sqlite3");
    {
        DbPool pool(path.string(), 1);
        EXPECT_FALSE(pool.TryAcquireLocal()) << "a connection was opened for a caller that may not wait";
        std::optional<DbPool::Lease> only(pool.Acquire());
        Db* opened = &**only;
        EXPECT_FALSE(pool.TryAcquireLocal()) << "the one connection was lent twice";
        only.reset();
        auto idle = pool.TryAcquireLocal();
        ASSERT_TRUE(idle);
        EXPECT_EQ(&**idle, opened);
        auto waiting = std::async(std::launch::async, [&] { return &*pool.Acquire(); });
        EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
        idle.reset();
        ASSERT_EQ(waiting.wait_for(2s), std::future_status::ready) << "a connection given back from a loop was lost";
        EXPECT_EQ(waiting.get(), opened);
    }
    for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + end);
}
