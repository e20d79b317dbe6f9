#pragma once
// The HTTPS listener: cpp-httplib with OpenSSL, a fixed pool of worker threads,
// keep-alive connections, bounded bodies and JSON for every refusal.
#include "http/Router.h"

#include <memory>

namespace httplib {
class SSLServer;
}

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
  const Settings& settings;
  std::unique_ptr<httplib::SSLServer> server;
};

}  // namespace DevBackend
