#pragma once
// Copies the write-ahead log back into the database from a thread of its own,
// so that no request waits for a checkpoint's disk syncs.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace DevBackend {

class Checkpointer {
 public:
  explicit Checkpointer(std::string path);
  // Stops the thread after a last, complete checkpoint.
  ~Checkpointer();

 private:
  void Loop();

  std::string path;
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::thread thread;
};

}  // namespace DevBackend
