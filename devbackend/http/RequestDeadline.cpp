#include "http/RequestDeadline.h"

#include <spdlog/spdlog.h>
#include <sys/socket.h>

namespace DevBackend {

namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The connection this thread serves, and its guard.
thread_local const SSL* current = nullptr;
thread_local RequestDeadline* currentGuard = nullptr;

int GuardIndex() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

}  // namespace

int RequestDeadline::ConnectionIndex() {
  // The value stored on an SSL object is its guard; freeing the object tells the guard.
  static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, &RequestDeadline::OnFree);
  return index;
}

RequestDeadline::RequestDeadline(SSL_CTX* context, std::chrono::milliseconds first, std::chrono::milliseconds next)
    : first(first), next(next) {
  SSL_CTX_set_ex_data(context, GuardIndex(), this);
  SSL_CTX_set_info_callback(context, &RequestDeadline::OnInfo);
  watcher = std::thread([this] { Watch(); });
}

RequestDeadline::~RequestDeadline() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_one();
  watcher.join();
}

void RequestDeadline::OnInfo(const SSL* ssl, int where, int) {
  if (!(where & SSL_CB_HANDSHAKE_START)) return;
  auto* guard = static_cast<RequestDeadline*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), GuardIndex()));
  if (!guard || SSL_get_ex_data(ssl, ConnectionIndex())) return;  // a later handshake of a known one
  SSL_set_ex_data(const_cast<SSL*>(ssl), ConnectionIndex(), guard);
  {
    std::lock_guard lock(guard->mutex);
    guard->connections[ssl] = Connection{SSL_get_fd(ssl), NowMs() + guard->first.count()};
  }
  current = ssl;
  currentGuard = guard;
}

void RequestDeadline::OnFree(void* parent, void* ptr, CRYPTO_EX_DATA*, int, long, void*) {
  if (!ptr) return;
  auto* guard = static_cast<RequestDeadline*>(ptr);
  {
    std::lock_guard lock(guard->mutex);
    guard->connections.erase(static_cast<const SSL*>(parent));
  }
  if (current == parent) {
    current = nullptr;
    currentGuard = nullptr;
  }
}

void RequestDeadline::Set(const SSL* ssl, int64_t deadlineMs) {
  std::lock_guard lock(mutex);
  if (auto found = connections.find(ssl); found != connections.end()) found->second.deadlineMs = deadlineMs;
}

void RequestDeadline::RequestRead() {
  if (currentGuard) currentGuard->Set(current, 0);
}

void RequestDeadline::ResponseSent(bool closing) {
  if (currentGuard) currentGuard->Set(current, NowMs() + (closing ? 0 : currentGuard->next.count()));
}

uint64_t RequestDeadline::Closed() const {
  std::lock_guard lock(mutex);
  return closed;
}

void RequestDeadline::Watch() {
  std::unique_lock lock(mutex);
  while (!wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping; })) {
    int64_t now = NowMs();
    for (auto& [ssl, connection] : connections) {
      if (connection.deadlineMs == 0 || now < connection.deadlineMs) continue;
      // Past its time, or answered with "Connection: close" (which the HTTP layer leaves
      // to the client).
      // Under the lock: the socket is closed only after its SSL object is freed, which
      // waits for the lock to forget it, so this socket is still the connection's.
      ::shutdown(connection.socket, SHUT_RDWR);
      connection.deadlineMs = 0;
      ++closed;
      spdlog::debug("shut a connection down: no whole request in time, or its response closed it");
    }
  }
}

}  // namespace DevBackend
