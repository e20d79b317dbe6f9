/*
 * Runs one background thread that ends overdue waits in a database write, about once a second. The
 * destructor sets the flag under the mutex, wakes the thread and joins it, so a sweep under way
 * finishes first.
 */
#include "domain/SeatSweeper.h"

#include "core/Clock.h"
#include "domain/Matchmaking.h"

#include <spdlog/spdlog.h>

#include <chrono>

namespace DevBackend {

// The thread member is declared last, so the mutex, condition and flag exist before Loop uses
// them.
SeatSweeper::SeatSweeper(DbPool& pool) : pool(pool), thread([this] { Loop(); }) {}

SeatSweeper::~SeatSweeper() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  thread.join();
}

void SeatSweeper::Loop() {
  std::unique_lock lock(mutex);
  while (!wake.wait_for(lock, std::chrono::seconds(1), [this] { return stopping; })) {
    // Released during the sweep, so that the destructor can set the flag without waiting for the
    // database.
    lock.unlock();
    try {
      auto db = pool.Acquire();
      const int ended = (*db).Write([&] { return Matchmaking::Sweep(*db, NowMs()); });
      if (ended > 0) spdlog::info("matchmaking: {} wait(s) ended without an opponent, stakes returned", ended);
    } catch (const std::exception& e) {
      spdlog::error("matchmaking: the sweep of ended waits failed: {}", e.what());  // tried again in a second
    }
    lock.lock();
  }
}

}  // namespace DevBackend
