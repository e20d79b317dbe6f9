#pragma once
// How many new guest accounts one client address may make in an hour. The client key
// proves nothing about a caller once the game runs in a browser (anyone can read it there),
// so a script could otherwise make accounts without end, each with its welcome coins and
// rewards. Counted per address in fixed hourly windows, in this process; the table of
// addresses is bounded (the oldest windows go first when it is full).
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace DevBackend {

class SignupLimit {
 public:
  static constexpr int64_t WindowMs = 3600 * 1000;

  // `perHour` 0: no limit.
  explicit SignupLimit(int perHour, size_t maxAddresses = 100000) : perHour(perHour), maxAddresses(maxAddresses) {}

  // Counts one sign-up from `address` at `nowMs`; false when its hour is already full.
  bool Allow(const std::string& address, int64_t nowMs);

 private:
  struct Window {
    int64_t start = 0;
    int count = 0;
  };
  void DropOldest(int64_t nowMs);

  const int perHour;
  const size_t maxAddresses;
  std::mutex mutex;
  std::unordered_map<std::string, Window> windows;
};

}  // namespace DevBackend
