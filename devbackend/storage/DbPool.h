#pragma once
// The storage connections the request threads share. The threads that serve the HTTPS
// connections come and go and may be many (a connection holds its thread while its client
// is slow); the storage sees at most `size` connections, each used by one request at a time,
// opened on first need and kept. A request beyond `size` waits for one to be given back.
#include "storage/Db.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace DevBackend {

class DbPool {
 public:
  DbPool(std::string address, size_t size);

  // One connection, given back when the lease ends.
  class Lease {
   public:
    Lease(DbPool& pool, std::unique_ptr<Db> db) : pool(&pool), db(std::move(db)) {}
    Lease(Lease&&) = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
      if (db) pool->Return(std::move(db));
    }
    Db& operator*() const { return *db; }

   private:
    DbPool* pool;
    std::unique_ptr<Db> db;
  };

  Lease Acquire();
  // A connection already open and idle, or none: never waits and never opens one, for a
  // caller that may not block (an event loop). None as well when the storage is reached over
  // the network, where even a short read waits on another machine.
  std::optional<Lease> TryAcquireLocal();

 private:
  void Return(std::unique_ptr<Db> db);

  const std::function<std::unique_ptr<Db>()> open;
  const size_t size;
  const bool local;  // a file on this machine
  std::mutex mutex;
  std::condition_variable returned;
  std::vector<std::unique_ptr<Db>> idle;
  size_t opened = 0;
};

}  // namespace DevBackend
