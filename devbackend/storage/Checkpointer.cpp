#include "storage/Checkpointer.h"

#include "storage/SqliteDb.h"

#include <spdlog/spdlog.h>

#include <chrono>

namespace DevBackend {

Checkpointer::Checkpointer(std::string path) : path(std::move(path)), thread([this] { Loop(); }) {}

Checkpointer::~Checkpointer() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_one();
  thread.join();
}

void Checkpointer::Loop() {
  try {
    SqliteDb db(path, false);
    // Writers wait while this holds them back: give up early rather than stall them.
    db.SetBusyTimeout(100);
    bool failing = false;
    std::unique_lock lock(mutex);
    while (!wake.wait_for(lock, std::chrono::seconds(1), [this] { return stopping; })) {
      lock.unlock();
      // The bulk of the log is copied while writers go on; then, with writers
      // held back, the rest is copied and readers are waited out so that the
      // next writer starts the log afresh. Without that last step a steady
      // stream of writes keeps appending and the log grows without end.
      // A checkpoint that fails (the disk full) is tried again the next second:
      // giving up would leave the log to grow once there is room again.
      try {
        db.Checkpoint(SqliteDb::CheckpointMode::Passive);
        std::lock_guard writers(SqliteDb::WriterMutex());
        db.Checkpoint(SqliteDb::CheckpointMode::Restart);
        if (failing) spdlog::info("checkpoints work again");
        failing = false;
      } catch (const DbError& error) {
        if (!failing) spdlog::error("a checkpoint failed, trying again each second: {}", error.what());
        failing = true;
      }
      lock.lock();
    }
    lock.unlock();
    db.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  } catch (const std::exception& error) {
    spdlog::error("checkpoints stopped: {}", error.what());
  }
}

}  // namespace DevBackend
