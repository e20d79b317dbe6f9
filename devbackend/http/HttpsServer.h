#pragma once
// The HTTPS front: event-loop threads that hold every connection (TLS, keep-alive waits,
// requests arriving slowly) at no request thread's cost, and a fixed pool of request threads
// that only ever run requests read whole. Connections are bounded in all and per client
// address; at a limit the one that has waited longest is closed to make room.
#include "http/Router.h"

#include <memory>

namespace DevBackend {

class HttpsServer {
 public:
  HttpsServer(const Settings& settings, const Router& router);
  ~HttpsServer();

  // Binds the listening socket; returns the port (useful with port 0).
  int Bind();
  // Serves until Stop() is called from another thread.
  void Run();
  void Stop();

 private:
  struct Front;
  std::unique_ptr<Front> front;
};

}  // namespace DevBackend
