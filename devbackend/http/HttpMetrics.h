#pragma once
// What the backend tells its operators: requests by route and status and a latency
// histogram, as GET /metrics (the Prometheus text format), and the log's periodic summary.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace DevBackend {

class HttpMetrics {
 public:
  // `route`: a served path, or "other" (the label set stays bounded whatever is asked).
  void Request(const std::string& route, int status, std::chrono::microseconds took);
  void Connection(bool opened) { (opened ? opened_ : closed_).fetch_add(1, std::memory_order_relaxed); }
  // A held connection closed to make room for another (`cause`: "address" or "node"), or
  // one refused at once because none could be closed.
  void Evicted(const char* cause);
  void Refused() { refused_.fetch_add(1, std::memory_order_relaxed); }
  void TimedOut() { timedOut_.fetch_add(1, std::memory_order_relaxed); }

  std::string Text(long openConnections) const;
  // One line of what happened since the last call.
  std::string Summary(long openConnections);

  static constexpr std::array<double, 13> Buckets{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1,
                                                  0.25,  0.5,    1,     2.5,  5,     10};

 private:
  mutable std::mutex mutex;
  std::map<std::pair<std::string, int>, uint64_t> requests;
  std::array<uint64_t, Buckets.size() + 1> histogram{};  // the last: above every bucket
  double secondsSum = 0;
  uint64_t count = 0;
  std::atomic<uint64_t> opened_{0}, closed_{0}, refused_{0}, timedOut_{0}, evictedAddress_{0}, evictedNode_{0};
  struct Last {
    uint64_t requests = 0, errors = 0, opened = 0, evicted = 0, refused = 0, timedOut = 0;
  } last;
};

}  // namespace DevBackend
