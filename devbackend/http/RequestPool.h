#pragma once
// The threads that run requests. Connections are served by the front's event loops; a
// thread here is taken only by a request that has been read whole, for as long as its
// endpoint runs, so connections that wait, send slowly or send nothing hold none.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace DevBackend {

class RequestPool {
 public:
  RequestPool(size_t threads, size_t maxQueued);
  ~RequestPool();
  RequestPool(const RequestPool&) = delete;
  RequestPool& operator=(const RequestPool&) = delete;

  // False when `maxQueued` requests already wait (the caller answers 503).
  bool Post(std::function<void()> job);
  // Runs what is queued, then joins the threads.
  void Stop();

 private:
  void Work();

  const size_t maxQueued;
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::function<void()>> jobs;
  std::vector<std::thread> threads;
  bool stopping = false;
};

}  // namespace DevBackend
