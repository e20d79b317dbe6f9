#pragma once
// How long a connection may take to send a whole request: from its start (the TLS handshake
// included) or, on a kept-alive connection, from the previous response until the request's
// body is in. cpp-httplib's own time-outs bound each read, not the whole, so a client that
// sends a byte now and then could hold its thread for ever. A connection past its time is
// shut down; the thread serving it sees the connection end and goes back to the pool.
//
// Connections are known by their TLS object: the guard hooks the server's SSL_CTX (the
// handshake's start registers a connection, freeing its SSL object forgets it, before the
// socket is closed). The thread serving a connection reports its steps.
#include <openssl/ssl.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace DevBackend {

class RequestDeadline {
 public:
  // `first`: for the handshake and the first request; `next`: from a response to the end of
  // the next request (the keep-alive wait included).
  RequestDeadline(SSL_CTX* context, std::chrono::milliseconds first, std::chrono::milliseconds next);
  ~RequestDeadline();
  RequestDeadline(const RequestDeadline&) = delete;
  RequestDeadline& operator=(const RequestDeadline&) = delete;

  // On the thread serving a connection: its request has been read (no limit while it is
  // handled), and its response has been sent (it waits for the next request, or, when the
  // response closes the connection, it is shut down now: the client may not do it).
  static void RequestRead();
  static void ResponseSent(bool closing);

  // Connections shut down for their time so far.
  uint64_t Closed() const;

 private:
  struct Connection {
    int socket = -1;
    int64_t deadlineMs = 0;  // 0: no limit now
  };
  static void OnInfo(const SSL* ssl, int where, int ret);
  static void OnFree(void* parent, void* ptr, CRYPTO_EX_DATA* data, int index, long argl, void* argp);
  static int ConnectionIndex();
  void Set(const SSL* ssl, int64_t deadlineMs);
  void Watch();

  const std::chrono::milliseconds first, next;
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::unordered_map<const SSL*, Connection> connections;
  uint64_t closed = 0;
  bool stopping = false;
  std::thread watcher;
};

}  // namespace DevBackend
