/*
 * Counts what the front does and renders it in two forms: running totals as Prometheus text, and a
 * log line with the change since the previous one. Request counts and latencies sit under one
 * mutex, so a scrape sees the map, the histogram and the sum agree with each other. Connection
 * events are separate relaxed atomics, cheap to bump from different threads, and may be a step
 * apart from the rest in one output. The number of open connections is passed in by the caller.
 */
#include "http/HttpMetrics.h"

#include <fmt/format.h>

#include <cstring>

namespace DevBackend {

void HttpMetrics::Request(const std::string& route, int status, std::chrono::microseconds took) {
  double seconds = static_cast<double>(took.count()) / 1e6;
  // Finds the first bound that is not below the time: 3 ms passes 0.001 and 0.0025 and stops at
  // 0.005, index 2. A time over 10 s ends at index 13, the extra slot.
  size_t bucket = 0;
  while (bucket < Buckets.size() && seconds > Buckets[bucket]) ++bucket;
  std::lock_guard lock(mutex);
  ++requests[{route, status}];
  ++histogram[bucket];
  secondsSum += seconds;
  ++count;
}

// A cause other than "address" is counted under the node limit.
void HttpMetrics::Evicted(const char* cause) {
  (std::strcmp(cause, "address") == 0 ? evictedAddress_ : evictedNode_).fetch_add(1, std::memory_order_relaxed);
}

std::string HttpMetrics::Text(long openConnections) const {
  auto get = [](const std::atomic<uint64_t>& a) { return a.load(std::memory_order_relaxed); };
  std::string out;
  out += "# HELP ludo_backend_requests_total Requests answered, by route and HTTP status.\n"
         "# TYPE ludo_backend_requests_total counter\n";
  std::lock_guard lock(mutex);
  for (const auto& [key, n] : requests)
    out += fmt::format("ludo_backend_requests_total{{route=\"{}\",status=\"{}\"}} {}\n", key.first, key.second, n);
  out += "# HELP ludo_backend_request_seconds Time from a request read whole to its response written.\n"
         "# TYPE ludo_backend_request_seconds histogram\n";
  // The slots hold separate counts, but the format wants each bucket to include the smaller ones:
  // 4, 2, 1 print as 4, 6, 7. Times above the last bound show only in +Inf, which is the full
  // count.
  uint64_t cumulative = 0;
  for (size_t i = 0; i < Buckets.size(); ++i) {
    cumulative += histogram[i];
    out += fmt::format("ludo_backend_request_seconds_bucket{{le=\"{}\"}} {}\n", Buckets[i], cumulative);
  }
  out += fmt::format("ludo_backend_request_seconds_bucket{{le=\"+Inf\"}} {}\n", count);
  out += fmt::format("ludo_backend_request_seconds_sum {:.6f}\nludo_backend_request_seconds_count {}\n", secondsSum,
                     count);
  auto metric = [&out](const char* name, const char* type, const char* help, uint64_t value) {
    out += fmt::format("# HELP {0} {1}\n# TYPE {0} {2}\n{0} {3}\n", name, help, type, value);
  };
  metric("ludo_backend_connections", "gauge", "Open HTTPS connections.", static_cast<uint64_t>(openConnections));
  metric("ludo_backend_connections_opened_total", "counter", "HTTPS connections accepted.", get(opened_));
  metric("ludo_backend_connections_timed_out_total", "counter",
         "Connections closed for sending no whole request in time, or idle past the keep-alive time.",
         get(timedOut_));
  metric("ludo_backend_connections_refused_total", "counter",
         "Connections closed as accepted: at a limit with none waiting to be closed instead.", get(refused_));
  out += "# HELP ludo_backend_connections_evicted_total Waiting connections closed to make room, by the limit met.\n"
         "# TYPE ludo_backend_connections_evicted_total counter\n";
  out += fmt::format("ludo_backend_connections_evicted_total{{limit=\"address\"}} {}\n", get(evictedAddress_));
  out += fmt::format("ludo_backend_connections_evicted_total{{limit=\"node\"}} {}\n", get(evictedNode_));
  return out;
}

std::string HttpMetrics::Summary(long openConnections) {
  uint64_t total = 0, errors = 0;
  {
    std::lock_guard lock(mutex);
    for (const auto& [key, n] : requests) {
      total += n;
      if (key.second >= 500) errors += n;
    }
  }
  // Totals are never reset; the line prints their difference from the previous call, so 120
  // requests after 100 read as 20. The mutex does not cover last, so calls must not overlap.
  Last now{total,
           errors,
           opened_.load(std::memory_order_relaxed),
           evictedAddress_.load(std::memory_order_relaxed) + evictedNode_.load(std::memory_order_relaxed),
           refused_.load(std::memory_order_relaxed),
           timedOut_.load(std::memory_order_relaxed)};
  std::string line = fmt::format(
      "{} requests ({} failed with 5xx), {} connections opened, {} timed out, {} closed to make room, {} refused; "
      "now {} open",
      now.requests - last.requests, now.errors - last.errors, now.opened - last.opened, now.timedOut - last.timedOut,
      now.evicted - last.evicted, now.refused - last.refused, openConnections);
  last = now;
  return line;
}

}  // namespace DevBackend
