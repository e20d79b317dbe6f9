#pragma once
// Ends the matchmaking waits that are over from a thread of its own, once a second, so that a
// player who went away without leaving gets the held stake back within a second of the wait's
// end, whether or not anybody asks about the seat.
#include "storage/DbPool.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace DevBackend {

class SeatSweeper {
 public:
  explicit SeatSweeper(DbPool& pool);
  ~SeatSweeper();  // stops the thread

 private:
  void Loop();

  DbPool& pool;
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::thread thread;
};

}  // namespace DevBackend
