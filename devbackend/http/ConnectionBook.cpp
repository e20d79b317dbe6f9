#include "http/ConnectionBook.h"

#include <algorithm>

namespace DevBackend {

ConnectionBook::Admission ConnectionBook::Admit(uint64_t id, const std::string& address,
                                                std::weak_ptr<Closable> connection, int64_t nowMs) {
  Admission admission;
  std::lock_guard lock(mutex);
  auto& mine = byAddress[address];
  uint64_t victim = 0;
  if (perAddress > 0 && static_cast<long>(mine.size()) >= perAddress) {
    admission.limit = "address";
    victim = LongestWaiting(&mine);
  } else if (maxConnections > 0 && static_cast<long>(entries.size()) >= maxConnections) {
    admission.limit = "node";
    victim = LongestWaiting(nullptr);
  }
  if (admission.limit && victim == 0) {
    if (mine.empty()) byAddress.erase(address);
    return admission;  // everyone is being served: the newcomer waits its turn elsewhere
  }
  if (victim != 0) {
    admission.evicted = entries[victim].connection.lock();
    Remove(victim);
  }
  entries[id] = Entry{address, std::move(connection), nowMs};
  byAddress[address].push_back(id);
  admission.admitted = true;
  return admission;
}

uint64_t ConnectionBook::LongestWaiting(const std::vector<uint64_t>* ids) const {
  uint64_t best = 0;
  int64_t since = 0;
  auto consider = [&](uint64_t id, const Entry& e) {
    if (e.waitingSince != 0 && (best == 0 || e.waitingSince < since)) {
      best = id;
      since = e.waitingSince;
    }
  };
  if (ids) {
    for (uint64_t id : *ids)
      if (auto it = entries.find(id); it != entries.end()) consider(id, it->second);
  } else {
    for (const auto& [id, e] : entries) consider(id, e);
  }
  return best;
}

void ConnectionBook::Waiting(uint64_t id, int64_t sinceMs) {
  std::lock_guard lock(mutex);
  if (auto it = entries.find(id); it != entries.end()) it->second.waitingSince = sinceMs;
}

void ConnectionBook::Leave(uint64_t id) {
  std::lock_guard lock(mutex);
  Remove(id);
}

void ConnectionBook::Remove(uint64_t id) {
  auto it = entries.find(id);
  if (it == entries.end()) return;
  auto list = byAddress.find(it->second.address);
  if (list != byAddress.end()) {
    std::erase(list->second, id);
    if (list->second.empty()) byAddress.erase(list);
  }
  entries.erase(it);
}

long ConnectionBook::Open() const {
  std::lock_guard lock(mutex);
  return static_cast<long>(entries.size());
}

}  // namespace DevBackend
