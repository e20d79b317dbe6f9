/*
 * Gathers the writes of many threads onto one thread and one connection. Run queues a record on
 * its caller's stack and sleeps until the loop has settled it; an error is carried back in that
 * record and thrown in the caller's thread. The loop takes what has queued as one batch, tries it
 * as a single transaction and falls back to separate ones. A body may therefore run twice, and
 * must not leave effects outside the database that a second run would spoil.
 */
#include "storage/SqliteWriter.h"

#include <pthread.h>

namespace DevBackend {

SqliteWriter::SqliteWriter(const std::string& path) : connection(path, false) {
  // A savepoint keeps a copy of each page it changes, for its rollback: in memory, not in a file.
  connection.Run("PRAGMA temp_store=MEMORY");
  // Started last, once the connection is set up, since from here on it belongs to that thread.
  thread = std::thread([this] { Loop(); });
}

SqliteWriter::~SqliteWriter() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  arrived.notify_one();
  thread.join();
}

void SqliteWriter::Run(SqliteDb& requester, const std::function<void()>& body) {
  Pending write{&requester, &body, nullptr};
  {
    std::lock_guard lock(mutex);
    queue.push_back(&write);
  }
  arrived.notify_one();
  write.done.acquire();
  if (write.error) std::rethrow_exception(write.error);
}

void SqliteWriter::Loop() {
  pthread_setname_np(pthread_self(), "storage-writer");
  std::vector<Pending*> batch;
  batch.reserve(MaxBatch);
  for (;;) {
    {
      std::unique_lock lock(mutex);
      // On stopping, the loop goes on until the queue is empty, so no caller is left asleep.
      arrived.wait(lock, [this] { return stopping || !queue.empty(); });
      if (queue.empty()) return;  // stopping, and every write answered
    }
    {
      // The writes that queue while this waits for the writer mutex join the transaction.
      std::lock_guard writers(SqliteDb::WriterMutex());
      {
        std::lock_guard lock(mutex);
        while (!queue.empty() && batch.size() < MaxBatch) {
          batch.push_back(queue.front());
          queue.pop_front();
        }
      }
      RunBatch(batch);
    }
    // Once released, a caller may return and its record is gone, so nothing may touch the record
    // after this.
    for (Pending* write : batch) write->done.release();
    batch.clear();
  }
}

void SqliteWriter::RunBatch(const std::vector<Pending*>& batch) {
  if (batch.size() == 1) return RunAlone(*batch.front());
  try {
    connection.Sql("BEGIN IMMEDIATE").Run();
  } catch (...) {
    for (Pending* write : batch) write->error = std::current_exception();
    return;
  }
  bool open = true;
  // Stops at the write that ended the transaction; those after it have not run yet and get their
  // turn alone below.
  for (size_t i = 0; open && i < batch.size(); ++i) open = RunInSavepoint(*batch[i]);
  if (open) {
    try {
      connection.Sql("COMMIT").Run();
      return;
    } catch (...) {
      if (connection.InTransaction()) connection.Rollback();
    }
  }
  // Nothing of the transaction was kept, and what a write saw may have come from one before it:
  // each runs again, alone.
  for (Pending* write : batch) {
    // An error of the first pass is dropped, as the write may succeed on its own.
    write->error = nullptr;
    RunAlone(*write);
  }
}

bool SqliteWriter::RunInSavepoint(Pending& write) {
  try {
    connection.Sql("SAVEPOINT write").Run();
  } catch (...) {
    write.error = std::current_exception();
    return connection.InTransaction();
  }
  RunBody(write);
  // SQLite has rolled everything back by itself, the savepoint included, so there is nothing left
  // to release.
  if (!connection.InTransaction()) return false;
  try {
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so the release follows in both
    // cases.
    if (write.error) connection.Sql("ROLLBACK TO write").Run();
    connection.Sql("RELEASE write").Run();
  } catch (...) {
    if (!write.error) write.error = std::current_exception();
    if (connection.InTransaction()) connection.Rollback();
    return false;
  }
  return true;
}

void SqliteWriter::RunAlone(Pending& write) {
  try {
    connection.Sql("BEGIN IMMEDIATE").Run();
  } catch (...) {
    write.error = std::current_exception();
    return;
  }
  RunBody(write);
  if (!write.error) {
    try {
      connection.Sql("COMMIT").Run();
      return;
    } catch (...) {
      write.error = std::current_exception();
    }
  }
  if (connection.InTransaction()) connection.Rollback();
}

void SqliteWriter::RunBody(Pending& write) {
  // Reads in the body also go to the writer's connection and see the uncommitted changes of
  // earlier writes in the batch.
  write.requester->RouteTo(connection);
  try {
    (*write.body)();
  } catch (...) {
    write.error = std::current_exception();
  }
  // Reached after a throw too, so the requester's next statements run on its own connection again.
  write.requester->RouteTo(*write.requester);
}

}  // namespace DevBackend
