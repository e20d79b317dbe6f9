/*
 * Counts sign-ups per address in windows that open at an address's first sign-up, under one mutex
 * because callers share the table; DropOldest relies on Allow already holding it.
 */
#include "http/SignupLimit.h"

#include <algorithm>
#include <vector>

namespace DevBackend {

bool SignupLimit::Allow(const std::string& address, int64_t nowMs) {
  if (perHour <= 0) return true;
  std::lock_guard lock(mutex);
  auto it = windows.find(address);
  if (it == windows.end()) {
    if (windows.size() >= maxAddresses) DropOldest(nowMs);
    it = windows.emplace(address, Window{nowMs, 0}).first;
  }
  Window& w = it->second;
  if (nowMs - w.start >= WindowMs) w = Window{nowMs, 0};
  if (w.count >= perHour) return false;
  ++w.count;
  return true;
}

void SignupLimit::DropOldest(int64_t nowMs) {
  // Ended windows first; if none has ended, the older half.
  std::erase_if(windows, [&](const auto& entry) { return nowMs - entry.second.start >= WindowMs; });
  if (windows.size() < maxAddresses) return;
  std::vector<int64_t> starts;
  starts.reserve(windows.size());
  for (const auto& [address, w] : windows) starts.push_back(w.start);
  auto middle = starts.begin() + static_cast<std::ptrdiff_t>(starts.size() / 2);
  std::nth_element(starts.begin(), middle, starts.end());
  // With starts 10, 20, 30, 40 the cut is 30, so three go and one stays; equal starts go together.
  // At least one entry goes, which makes room for the new address.
  const int64_t cut = *middle;
  std::erase_if(windows, [&](const auto& entry) { return entry.second.start <= cut; });
}

}  // namespace DevBackend
