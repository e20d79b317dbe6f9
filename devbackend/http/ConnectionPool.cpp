#include "http/ConnectionPool.h"

#include <algorithm>

namespace DevBackend {

ConnectionPool::ConnectionPool(size_t threads, size_t maxThreads) : maxThreads(std::max(threads, maxThreads)) {
  std::lock_guard lock(mutex);
  for (size_t n = 0; n < threads; ++n) Start(false);
}

ConnectionPool::~ConnectionPool() { shutdown(); }

void ConnectionPool::Start(bool spare) {
  std::thread worker([this, spare] { Work(spare); });
  auto id = worker.get_id();
  workers.emplace(id, std::move(worker));
}

void ConnectionPool::enqueue(std::function<void()> job) {
  std::vector<std::thread> finished;
  {
    std::lock_guard lock(mutex);
    jobs.push_back(std::move(job));
    // Every job waiting has a free worker, or gets a new one.
    if (idle < jobs.size() && workers.size() < maxThreads && !stopping) Start(true);
    finished.swap(ended);
  }
  ready.notify_one();
  for (auto& worker : finished) worker.join();
}

void ConnectionPool::shutdown() {
  std::map<std::thread::id, std::thread> all;
  std::vector<std::thread> finished;
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  ready.notify_all();
  // Workers end once the jobs are done; joined outside the lock they need to get there.
  for (;;) {
    {
      std::lock_guard lock(mutex);
      if (workers.empty() && all.empty()) {
        finished.swap(ended);
        break;
      }
      all.merge(workers);
    }
    for (auto& [id, worker] : all) worker.join();
    all.clear();
  }
  for (auto& worker : finished) worker.join();
}

void ConnectionPool::Work(bool spare) {
  std::unique_lock lock(mutex);
  for (;;) {
    ++idle;
    auto due = [this] { return stopping || !jobs.empty(); };
    bool woken = true;
    if (spare) woken = ready.wait_for(lock, SpareThreadLife, due);
    else ready.wait(lock, due);
    --idle;
    if (!woken || jobs.empty()) break;  // a spare worker without work, or the pool stopping
    auto job = std::move(jobs.front());
    jobs.pop_front();
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
  }
  // A worker the shutdown has not taken over yet hands itself on to be joined.
  if (auto self = workers.find(std::this_thread::get_id()); self != workers.end()) {
    ended.push_back(std::move(self->second));
    workers.erase(self);
  }
}

}  // namespace DevBackend
