/*
 * Lends out open connections, the last one returned first, and opens another only when none is
 * idle and fewer than the limit exist.
 */
#include "storage/DbPool.h"

#include <algorithm>

namespace DevBackend {

// A size of 0 becomes 1; with 0, Acquire would wait forever.
DbPool::DbPool(std::string address, size_t size)
    : open(Db::RequestConnections(address)), size(std::max<size_t>(size, 1)), local(!Db::IsPostgres(address)) {}

std::optional<DbPool::Lease> DbPool::TryAcquireLocal() {
  if (!local) return std::nullopt;
  std::lock_guard lock(mutex);
  if (idle.empty()) return std::nullopt;
  auto db = std::move(idle.back());
  idle.pop_back();
  return Lease(*this, std::move(db));
}

DbPool::Lease DbPool::Acquire() {
  std::unique_lock lock(mutex);
  returned.wait(lock, [this] { return !idle.empty() || opened < size; });
  if (!idle.empty()) {
    auto db = std::move(idle.back());
    idle.pop_back();
    return Lease(*this, std::move(db));
  }
  // Counted before the mutex is let go, so that no other thread opens past the limit while this
  // one connects; a failed open gives the place back and wakes a waiter.
  ++opened;
  lock.unlock();
  try {
    return Lease(*this, open());
  } catch (...) {
    lock.lock();
    --opened;
    lock.unlock();
    returned.notify_one();
    throw;
  }
}

void DbPool::Return(std::unique_ptr<Db> db) {
  {
    std::lock_guard lock(mutex);
    idle.push_back(std::move(db));
  }
  returned.notify_one();
}

}  // namespace DevBackend
