#pragma once
// The HTTPS listener: cpp-httplib with OpenSSL, a pool of worker threads that grows while
// connections hold them, a bounded time for each request, keep-alive connections, bounded
// bodies and JSON for every refusal.
#include "http/RequestDeadline.h"
#include "http/Router.h"
#include "http/SignupLimit.h"
#include "http/WebEdition.h"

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
  std::unique_ptr<RequestDeadline> deadline;  // outlives the server's connections
  std::unique_ptr<SignupLimit> signups;  // new guest accounts per client address
  std::unique_ptr<WebEdition> web;  // the browser edition at /play/, when a folder is set
  std::unique_ptr<httplib::SSLServer> server;
};

}  // namespace DevBackend
