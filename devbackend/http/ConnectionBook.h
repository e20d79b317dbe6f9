#pragma once
// Every open connection of the front, by client address, with whether it is waiting (for
// its handshake, its next request, or the rest of one) and since when. At a limit the
// connection that has waited longest makes room for the new one: a client that holds
// connections open loses them first, and one that asks for something always gets in.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace DevBackend {

// A connection that can be told to close from any thread.
class Closable {
 public:
  virtual ~Closable() = default;
  virtual void CloseSoon() = 0;
};

class ConnectionBook {
 public:
  ConnectionBook(long maxConnections, long perAddress) : maxConnections(maxConnections), perAddress(perAddress) {}

  struct Admission {
    bool admitted = false;
    std::shared_ptr<Closable> evicted;  // to be closed by the caller, outside the book's lock
    const char* limit = nullptr;        // "address" or "node" when a limit was met
  };
  // Counts a new connection in (waiting from `nowMs`).
  Admission Admit(uint64_t id, const std::string& address, std::weak_ptr<Closable> connection, int64_t nowMs);
  // Waiting since `sinceMs`, or busy (0): a request is being handled or its response written.
  void Waiting(uint64_t id, int64_t sinceMs);
  void Leave(uint64_t id);
  long Open() const;

 private:
  struct Entry {
    std::string address;
    std::weak_ptr<Closable> connection;
    int64_t waitingSince = 0;
  };
  // The entry that has waited longest among `ids` (or all, when null); 0 when none waits.
  uint64_t LongestWaiting(const std::vector<uint64_t>* ids) const;
  void Remove(uint64_t id);

  const long maxConnections, perAddress;
  mutable std::mutex mutex;
  std::unordered_map<uint64_t, Entry> entries;
  std::unordered_map<std::string, std::vector<uint64_t>> byAddress;
};

}  // namespace DevBackend
