#pragma once
// One HTTPS connection of the front, on one event-loop thread: its TLS handshake, each
// request read whole under a time limit, the request handed to the request threads, and its
// response written; between requests it waits at no thread's cost, for the keep-alive time
// at most.
#include "http/ConnectionBook.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace DevBackend {

class Router;
class RequestPool;
class HttpMetrics;
class PeerFilter;
struct Settings;

// What every connection of one front shares.
struct FrontParts {
  const Settings& settings;
  const Router& router;
  RequestPool& pool;
  ConnectionBook& book;
  HttpMetrics& metrics;
  const PeerFilter& metricsFrom;
  boost::asio::ssl::context& tls;
  std::chrono::seconds requestTime;    // to send a whole request (the first one: and the handshake)
  std::chrono::seconds keepAliveTime;  // to start the next request on a kept-alive connection
};

class HttpConnection final : public Closable, public std::enable_shared_from_this<HttpConnection> {
 public:
  using Socket = boost::asio::ip::tcp::socket;
  HttpConnection(FrontParts& front, Socket socket, uint64_t id);
  ~HttpConnection() override;

  // After the book admitted it.
  void Start();
  void CloseSoon() override;  // any thread
  boost::asio::any_io_executor Executor() { return stream.get_executor(); }

 private:
  using Request = boost::beast::http::request<boost::beast::http::string_body>;
  using Response = boost::beast::http::response<boost::beast::http::string_body>;
  enum class Phase { Handshake, Waiting, Reading, Handling, Writing, Closing };

  void ReadHead();
  void OnHead(boost::beast::error_code ec);
  // Why the body of the request whose head was read may not be read (status and message).
  std::optional<std::pair<int, std::string>> BodyRefusal();
  void ReadBody();
  void OnBody(boost::beast::error_code ec);
  void Dispatch(Request request);
  void Respond(std::shared_ptr<Response> response, bool close);
  // A refusal of the HTTP layer: JSON the game can read, and the connection closed after it.
  void Refuse(int status, const std::string& message);
  void Arm(std::chrono::steady_clock::duration limit);
  void OnDeadline();
  // `linger`: after a refusal, what the client still sends is read (and dropped) for a moment,
  // so that the close does not reset the connection before the refusal is read.
  void Close(bool linger = false);
  void Drain();
  void SetPhase(Phase phase);

  FrontParts& front;
  boost::asio::ssl::stream<Socket> stream;
  boost::asio::steady_timer deadline;
  uint64_t id;
  boost::asio::ip::address peer;
  unsigned short peerPort = 0;
  std::string route;  // of the request being answered, for the metrics
  boost::beast::flat_buffer buffer;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser;
  std::shared_ptr<Response> response;
  std::chrono::steady_clock::time_point requestRead;
  std::array<char, 4096> scratch{};
  Phase phase = Phase::Handshake;
  bool firstRequest = true;
  bool closed = false;
};

}  // namespace DevBackend
