#pragma once
// The one connection that writes for a server process, and the writes waiting for it.
//
// A commit empties the page cache of every other connection to the database, and
// unmaps the file where they map it. With every write of the process on one
// connection, the writer keeps its cache and its mapping from one write to the
// next; only the readers pay for a commit, outside the writer mutex.
//
// A thread of its own runs the writes; the writes that arrive while it runs a
// transaction go together into the next one:
// one BEGIN and one COMMIT for all of them, each write in a savepoint of its own,
// so that a write that fails undoes its own work only, and a page that several
// change (the last leaf of an index, a board's totals) goes to the log once.
// Each write returns once its transaction is committed. A transaction that
// cannot commit, or that SQLite ends by itself (a full disk), keeps none of its
// writes: each of them runs again, alone.
#include "storage/SqliteDb.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace DevBackend {

class SqliteWriter {
 public:
  explicit SqliteWriter(const std::string& path);
  // Answers the writes still queued, then stops.
  ~SqliteWriter();
  SqliteWriter(const SqliteWriter&) = delete;
  SqliteWriter& operator=(const SqliteWriter&) = delete;

  // Runs body, a write of `requester` (whose statements go to the writer
  // meanwhile), and returns once it is committed; rethrows what body threw,
  // or the storage's error.
  void Run(SqliteDb& requester, const std::function<void()>& body);

  // The most writes one transaction takes.
  static constexpr size_t MaxBatch = 64;

 private:
  struct Pending {
    SqliteDb* requester;
    const std::function<void()>* body;
    std::exception_ptr error;  // set by the writing thread before done
    std::binary_semaphore done{0};
  };

  void Loop();

  // With the writer mutex held; records every write's outcome, throws nothing.
  void RunBatch(const std::vector<Pending*>& batch);
  // Runs one write of the open transaction; false when the transaction ended with it.
  bool RunInSavepoint(Pending& write);
  void RunAlone(Pending& write);
  void RunBody(Pending& write);

  SqliteDb connection;
  std::mutex mutex;  // guards queue and stopping
  std::condition_variable arrived;
  std::deque<Pending*> queue;
  bool stopping = false;
  std::thread thread;  // the one that runs the writes, on connection
};

}  // namespace DevBackend
