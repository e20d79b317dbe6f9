/*
 * Runs queued jobs in order of arrival on a fixed set of threads, at least one. A full or stopping
 * pool refuses a job instead of blocking the caller.
 */
#include "http/RequestPool.h"

#include <algorithm>

namespace DevBackend {

RequestPool::RequestPool(size_t count, size_t maxQueued) : maxQueued(maxQueued) {
  for (size_t i = 0; i < std::max<size_t>(1, count); ++i) threads.emplace_back([this] { Work(); });
}

RequestPool::~RequestPool() { Stop(); }

bool RequestPool::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex);
    if (stopping || jobs.size() >= maxQueued) return false;
    jobs.push_back(std::move(job));
  }
  ready.notify_one();
  return true;
}

// Jobs already queued are still run before the threads end. It must not be called from a job,
// which would join its own thread.
void RequestPool::Stop() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  ready.notify_all();
  for (auto& t : threads)
    if (t.joinable()) t.join();
  threads.clear();
}

void RequestPool::Work() {
  std::unique_lock lock(mutex);
  for (;;) {
    ready.wait(lock, [this] { return stopping || !jobs.empty(); });
    if (jobs.empty()) return;  // stopping, and nothing left
    auto job = std::move(jobs.front());
    jobs.pop_front();
    // Released while the job runs, so that others can post and take work. An exception leaving the
    // job would end the process.
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace DevBackend
