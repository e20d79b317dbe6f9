#pragma once
// The threads that serve the HTTPS connections. cpp-httplib serves a connection on one
// thread from its TLS handshake to its close, so with a fixed pool whoever connects and then
// sends nothing (or half a request) holds a thread, and once all are held every other client
// waits. This pool keeps `threads` workers and starts another whenever none is free, up to
// `maxThreads`; a worker beyond `threads` ends after a while without work. How long a
// connection may hold a thread without sending a whole request is RequestDeadline's.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace DevBackend {

class ConnectionPool final : public httplib::TaskQueue {
 public:
  ConnectionPool(size_t threads, size_t maxThreads);
  ~ConnectionPool() override;

  void enqueue(std::function<void()> job) override;
  void shutdown() override;

  static constexpr std::chrono::seconds SpareThreadLife{5};

 private:
  void Work(bool spare);
  void Start(bool spare);  // with the lock held

  const size_t maxThreads;
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::function<void()>> jobs;
  std::map<std::thread::id, std::thread> workers;
  std::vector<std::thread> ended;  // spare workers that have finished, to be joined
  size_t idle = 0;
  bool stopping = false;
};

}  // namespace DevBackend
