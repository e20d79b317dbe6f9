/*
 * Runs the HTTPS listener: an accept loop, on the thread that calls Run, takes connections in and
 * spreads them over several event loops with a thread each. An accepted socket becomes an
 * HttpConnection and is put to the book, which may turn it away or name another to evict; once
 * admitted, it is started on its own loop. Bind must come before Run, and Stop, from another
 * thread, makes Run return. The settings and the router are held by reference and must outlive the
 * server.
 */
#include "http/HttpsServer.h"

#include "http/ConnectionBook.h"
#include "http/HttpConnection.h"
#include "http/HttpMetrics.h"
#include "http/PeerFilter.h"
#include "http/RequestPool.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <openssl/ssl.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace DevBackend {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr std::chrono::seconds RequestTime{10};  // to send a whole request (the first: and the handshake)
constexpr size_t MaxQueuedRequests = 4096;       // read whole and waiting for a request thread
constexpr std::chrono::seconds SummaryEvery{60};

// Every connection is a descriptor: take what the hard limit allows, and keep what the
// storage, the log and accepting past the limit need.
long ConnectionBudget(long wanted, int storageConnections) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return wanted;
  if (limit.rlim_cur < limit.rlim_max) {
    // Raising the soft limit may fail; reading it back makes the budget follow what is really in
    // force.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  if (limit.rlim_cur == RLIM_INFINITY) return wanted;
  // With a limit of 1024 and 8 storage connections, 144 descriptors are reserved and 880 remain
  // for clients. The budget never goes below 16, however low the limit.
  long reserve = 128 + 2L * storageConnections;
  long budget = std::max(16L, static_cast<long>(limit.rlim_cur) - reserve);
  if (wanted > budget) {
    spdlog::warn("max_connections lowered from {} to {}: the descriptor limit is {}, with {} kept in reserve", wanted,
                 budget, limit.rlim_cur, reserve);
    return budget;
  }
  return wanted;
}

}  // namespace

// Member order matters. parts refers to the members above it, and the loop contexts below it are
// destroyed first, so connections still held by their pending handlers go while the TLS context,
// book and metrics exist.
struct HttpsServer::Front {
  Front(const Settings& settings, const Router& router)
      : settings(settings),
        tls(net::ssl::context::tls_server),
        pool(static_cast<size_t>(settings.threads), MaxQueuedRequests),
        book(ConnectionBudget(settings.maxConnections, settings.threads), settings.maxConnectionsPerAddress),
        metricsFrom(settings.metricsFrom),
        parts{settings,
              router,
              pool,
              book,
              metrics,
              metricsFrom,
              tls,
              RequestTime,
              std::chrono::seconds(settings.keepAliveSeconds)} {
    tls.set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                    net::ssl::context::no_sslv3 | net::ssl::context::single_dh_use);
    SSL_CTX_set_min_proto_version(tls.native_handle(), TLS1_2_VERSION);
    boost::system::error_code ec;
    tls.use_certificate_chain_file(settings.certFile.string(), ec);
    // The key goes in after the certificate, so OpenSSL can reject a key that does not belong to
    // it.
    if (!ec) tls.use_private_key_file(settings.keyFile.string(), net::ssl::context::pem, ec);
    if (ec)
      throw std::runtime_error("cannot load the TLS certificate " + settings.certFile.string() + " and key " +
                               settings.keyFile.string());
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The loops answer the light requests themselves (HttpConnection::Dispatch), so they are
    // as many as the cores that requests keep busy, not just enough to move the bytes.
    size_t loops = std::clamp<size_t>(cores / 2, 2, 8);
    // One core still gives 2 loops, 6 cores give 3, and 16 or more give 8. The hint of 1 tells
    // asio that a single thread runs each context.
    for (size_t i = 0; i < loops; ++i) loopContexts.push_back(std::make_unique<net::io_context>(1));
  }

  // Takes one connection and then calls itself again, so a single accept is pending at a time. The
  // new socket is bound to the next loop in turn, but the handler runs on the accept loop, which
  // is why nextLoop and nextId need no lock.
  void Accept() {
    net::io_context& target = *loopContexts[nextLoop++ % loopContexts.size()];
    acceptor.async_accept(target, [this](boost::system::error_code ec, tcp::socket socket) {
      if (stopping) return;
      if (ec) {
        // Out of descriptors and the like: wait instead of spinning.
        retry.expires_after(std::chrono::milliseconds(100));
        // The error is ignored because a cancelled wait needs no case of its own: Accept then
        // fails on the closed acceptor, and its handler sees stopping and ends the chain.
        retry.async_wait([this](boost::system::error_code) { Accept(); });
        return;
      }
      Adopt(std::move(socket));
      Accept();
    });
  }

  void Adopt(tcp::socket socket) {
    boost::system::error_code ec;
    auto remote = socket.remote_endpoint(ec);
    // The peer may already be gone; returning destroys the socket, which closes it.
    if (ec) return;
    socket.set_option(tcp::no_delay(true), ec);
    auto connection = std::make_shared<HttpConnection>(parts, std::move(socket), ++nextId);
    // Admission can evict a waiting connection to make room. That one lives on some other loop, so
    // it is only asked to close, through the call that any thread may make.
    auto admission = book.Admit(nextId, ClientKey(remote.address()), connection, NowMs());
    if (admission.evicted) {
      metrics.Evicted(admission.limit);
      admission.evicted->CloseSoon();
    }
    if (!admission.admitted) {
      metrics.Refused();
      return;  // closed as it goes
    }
    // Its loop starts it: everything a connection does happens on its own thread.
    net::post(connection->Executor(), [connection] { connection->Start(); });
  }

  void ArmSummary() {
    summary.expires_after(SummaryEvery);
    summary.async_wait([this](boost::system::error_code ec) {
      if (ec || stopping) return;
      spdlog::info("last {} s: {}", SummaryEvery.count(), metrics.Summary(book.Open()));
      ArmSummary();
    });
  }

  static int64_t NowMs() {
    using namespace std::chrono;
    // The steady clock keeps waiting times right when the system time is changed.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }

  const Settings& settings;
  net::ssl::context tls;
  RequestPool pool;
  ConnectionBook book;
  HttpMetrics metrics;
  PeerFilter metricsFrom;
  FrontParts parts;
  net::io_context acceptContext{1};
  tcp::acceptor acceptor{acceptContext};
  net::steady_timer retry{acceptContext};
  net::steady_timer summary{acceptContext};
  std::vector<std::unique_ptr<net::io_context>> loopContexts;
  std::vector<std::thread> loops;
  size_t nextLoop = 0;
  uint64_t nextId = 0;
  std::atomic<bool> stopping{false};
};

HttpsServer::HttpsServer(const Settings& settings, const Router& router)
    : front(std::make_unique<Front>(settings, router)) {}

HttpsServer::~HttpsServer() {
  Stop();
  // The request threads are joined here, while the loop contexts still exist; left to the members'
  // destructors, the pool would outlive those contexts. Run must have returned before the server
  // is destroyed, since it works on front throughout.
  front->pool.Stop();
}

int HttpsServer::Bind() {
  const Settings& settings = front->settings;
  boost::system::error_code ec;
  auto address = net::ip::make_address(settings.listenAddress, ec);
  if (ec) throw std::runtime_error("cannot listen on " + settings.listenAddress + ": not an address");
  tcp::endpoint endpoint(address, static_cast<unsigned short>(settings.port));
  auto& acceptor = front->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  // Each step runs only if the one before succeeded, so ec keeps the first failure. Address reuse
  // must be set before bind to let a restarted server take a port whose old connections are still
  // winding down.
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec)
    throw std::runtime_error("cannot listen on " + settings.listenAddress + ":" + std::to_string(settings.port) +
                             ": " + ec.message());
  return acceptor.local_endpoint().port();
}

void HttpsServer::Run() {
  auto& f = *front;
  std::vector<net::executor_work_guard<net::io_context::executor_type>> work;
  for (auto& context : f.loopContexts) {
    // Without a guard, run() would return at once on a loop that has no connection yet, and its
    // thread would end.
    work.push_back(net::make_work_guard(*context));
    f.loops.emplace_back([&context] { context->run(); });
  }
  f.Accept();
  f.ArmSummary();
  // Blocks until Stop has closed the acceptor and cancelled both timers, which leaves this context
  // without work.
  f.acceptContext.run();
  // Stopped: the loops end, closing every connection they hold.
  work.clear();
  for (auto& context : f.loopContexts) context->stop();
  for (auto& loop : f.loops) loop.join();
  f.loops.clear();
}

void HttpsServer::Stop() {
  auto& f = *front;
  // Only the first call acts. The closing is posted because the acceptor and timers may be used
  // only from the accept loop's thread; if Run has not started yet, it waits in the queue and ends
  // Run soon after it begins.
  if (f.stopping.exchange(true)) return;
  net::post(f.acceptContext, [&f] {
    boost::system::error_code ignored;
    f.acceptor.close(ignored);
    f.retry.cancel();
    f.summary.cancel();
  });
}

}  // namespace DevBackend
