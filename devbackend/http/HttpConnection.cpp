#include "http/HttpConnection.h"

#include "core/Settings.h"
#include "http/Framing.h"
#include "http/HttpMetrics.h"
#include "http/PeerFilter.h"
#include "http/RequestPool.h"
#include "http/Router.h"

#include <algorithm>
#include <optional>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

namespace DevBackend {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr uint32_t MaxHeadBytes = 8192;

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path of a target with its %XX escapes decoded (a malformed one is kept as it is).
std::string PathOf(std::string_view target) {
  target = target.substr(0, target.find('?'));
  std::string path;
  for (size_t i = 0; i < target.size(); ++i) {
    int high = -1, low = -1;
    if (target[i] == '%' && i + 2 < target.size() && (high = HexDigit(target[i + 1])) >= 0 && (low = HexDigit(target[i + 2])) >= 0) {
      path.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      path.push_back(target[i]);
    }
  }
  return path;
}

std::string ErrorJson(int status, const std::string& message) {
  return nlohmann::json{{"status", false}, {"response_code", status}, {"message", message}}.dump();
}

struct Served {
  std::shared_ptr<http::response<http::string_body>> response;
  std::string route;
};

// The router answers the request as the endpoints see it, on a request thread or (with the
// storage connection given) on the event loop.
Served Serve(const Router& router, http::request<http::string_body>&& request, std::string path,
             const net::ip::address& peer, unsigned short peerPort, DbPool::Lease* storage) {
  httplib::Request in;
  in.method = std::string(request.method_string());
  in.target = std::string(request.target());
  in.path = std::move(path);
  in.version = "HTTP/1.1";
  for (const auto& field : request) in.headers.emplace(std::string(field.name_string()), std::string(field.value()));
  in.body = std::move(request.body());
  in.remote_addr = peer.to_string();
  in.remote_port = peerPort;
  httplib::Response out;
  try {
    router.Handle(in, out, storage);
  } catch (const std::exception& error) {
    spdlog::error("{} {}: {}", in.method, in.path, error.what());
    out = httplib::Response{};
    out.status = 500;
    out.set_content(ErrorJson(500, "The server could not complete the request"), "application/json; charset=utf-8");
  }
  // The path only: queries may carry a user token.
  spdlog::debug("{} {} -> {}", in.method, in.path, out.status);
  int status = out.status > 0 ? out.status : 200;
  auto response = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(status), 11);
  for (const auto& [name, value] : out.headers)
    if (!beast::iequals(name, "Content-Length") && !beast::iequals(name, "Connection")) response->insert(name, value);
  response->body() = std::move(out.body);
  return {std::move(response), router.Knows(in.path) ? in.path : "other"};
}

}  // namespace

HttpConnection::HttpConnection(FrontParts& front, Socket socket, uint64_t id)
    : front(front), stream(std::move(socket), front.tls), deadline(stream.get_executor()), id(id) {
  beast::error_code ec;
  auto remote = beast::get_lowest_layer(stream).remote_endpoint(ec);
  if (!ec) {
    peer = remote.address();
    peerPort = remote.port();
  }
  front.metrics.Connection(true);
}

HttpConnection::~HttpConnection() {
  front.book.Leave(id);
  front.metrics.Connection(false);
}

void HttpConnection::Start() {
  SetPhase(Phase::Handshake);
  Arm(front.requestTime);  // the handshake and the first request, together
  stream.async_handshake(net::ssl::stream_base::server, [self = shared_from_this()](beast::error_code ec) {
    if (ec) return self->Close();
    self->ReadHead();
  });
}

void HttpConnection::CloseSoon() {
  net::post(stream.get_executor(), [self = shared_from_this()] { self->Close(); });
}

void HttpConnection::SetPhase(Phase next) {
  bool waitingBefore = phase == Phase::Handshake || phase == Phase::Waiting || phase == Phase::Reading;
  bool waitingAfter = next == Phase::Handshake || next == Phase::Waiting || next == Phase::Reading;
  if (next == Phase::Handshake || next == Phase::Waiting || waitingBefore != waitingAfter)
    front.book.Waiting(id, waitingAfter ? NowMs() : 0);
  phase = next;
}

void HttpConnection::Arm(std::chrono::steady_clock::duration limit) {
  deadline.expires_after(limit);
  deadline.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (!ec) self->OnDeadline();
  });
}

void HttpConnection::OnDeadline() {
  if (closed) return;
  // A kept-alive connection that started its next request gets the whole request time for it.
  if (phase == Phase::Waiting && buffer.size() > 0) {
    SetPhase(Phase::Reading);
    return Arm(front.requestTime);
  }
  front.metrics.TimedOut();
  Close();
}

void HttpConnection::ReadHead() {
  if (closed) return;
  parser.emplace();
  parser->header_limit(MaxHeadBytes);
  // A room server's record may be larger than any form: the limit of each is set once the
  // head names the path (OnHead).
  parser->body_limit(static_cast<uint64_t>(std::max(front.settings.maxBodyBytes, front.settings.maxRecordBytes)));
  if (firstRequest) {
    SetPhase(Phase::Reading);  // still within the time it was given at the start
  } else {
    SetPhase(Phase::Waiting);
    Arm(front.keepAliveTime);
  }
  http::async_read_header(stream, buffer, *parser, [self = shared_from_this()](beast::error_code ec, size_t) {
    self->OnHead(ec);
  });
}

void HttpConnection::OnHead(beast::error_code ec) {
  if (closed) return;
  if (ec) {
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
      return Refuse(431, "The request head is too large");
    if (ec == http::error::body_limit) return Refuse(413, "The request body is too large");
    bool gone = ec == http::error::end_of_stream || ec == net::error::eof || ec == net::error::operation_aborted ||
                ec == net::ssl::error::stream_truncated || ec.category() == net::error::get_system_category();
    if (gone || (buffer.size() == 0 && !parser->got_some())) return Close();
    return Refuse(400, "The request could not be read");
  }
  if (auto fault = FramingFault(parser->get().base())) return Refuse(400, *fault);
  if (auto refusal = BodyRefusal()) return Refuse(refusal->first, refusal->second);
  if (phase == Phase::Waiting) SetPhase(Phase::Reading);
  if (!parser->is_done() && beast::iequals(parser->get()[http::field::expect], "100-continue")) {
    static const std::string proceed = "HTTP/1.1 100 Continue\r\n\r\n";
    return net::async_write(stream, net::buffer(proceed), [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return self->Close();
      self->ReadBody();
    });
  }
  ReadBody();
}

// Records come only from the room server, and only its key lets a body be larger than a form:
// anyone else is refused before the body is read.
std::optional<std::pair<int, std::string>> HttpConnection::BodyRefusal() {
  const auto& head = parser->get();
  if (Router::IsRoomServerPath(PathOf(std::string_view(head.target().data(), head.target().size())))) {
    auto key = head["roomServerKey"];
    if (!Router::IsRoomServerKey(front.settings, std::string_view(key.data(), key.size())))
      return std::pair{401, std::string("Unknown room server")};
    return std::nullopt;
  }
  const auto limit = static_cast<uint64_t>(front.settings.maxBodyBytes);
  parser->body_limit(limit);
  if (auto length = parser->content_length(); length && *length > limit)
    return std::pair{413, std::string("The request body is too large")};
  return std::nullopt;
}

void HttpConnection::ReadBody() {
  if (parser->is_done()) return OnBody({});
  http::async_read(stream, buffer, *parser, [self = shared_from_this()](beast::error_code ec, size_t) {
    self->OnBody(ec);
  });
}

void HttpConnection::OnBody(beast::error_code ec) {
  if (closed) return;
  if (ec) {
    if (ec == http::error::body_limit) return Refuse(413, "The request body is too large");
    if (ec == http::error::end_of_stream || ec == net::error::eof || ec == net::error::operation_aborted ||
        ec == net::ssl::error::stream_truncated || ec.category() == net::error::get_system_category())
      return Close();
    return Refuse(400, "The request could not be read");
  }
  firstRequest = false;
  requestRead = std::chrono::steady_clock::now();
  Dispatch(parser->release());
}

void HttpConnection::Dispatch(Request request) {
  SetPhase(Phase::Handling);
  deadline.cancel();
  const bool keepAlive = request.keep_alive();
  std::string path = PathOf(std::string_view(request.target().data(), request.target().size()));
  if (path == "/metrics") {
    bool allowed = front.metricsFrom.Allows(peer);
    auto response = std::make_shared<Response>(allowed ? http::status::ok : http::status::forbidden, 11);
    response->set(http::field::content_type, allowed ? "text/plain; version=0.0.4" : "application/json; charset=utf-8");
    response->body() = allowed ? front.metrics.Text(front.book.Open()) : ErrorJson(403, "Not allowed from here");
    route = "/metrics";
    return Respond(std::move(response), !keepAlive);
  }
  // What never waits (an answer from memory, or a light route's reads on an idle local
  // connection) is answered here, without the trip to a request thread and back: the loop's
  // other connections wait no longer than those few reads.
  auto method = request.method_string();
  Weight weight = front.router.WeightOf(std::string_view(method.data(), method.size()), path);
  std::optional<DbPool::Lease> storage =
      weight == Weight::Light ? front.router.Storage().TryAcquireLocal() : std::nullopt;
  if (weight == Weight::Fixed || storage) {
    Served served =
        Serve(front.router, std::move(request), std::move(path), peer, peerPort, storage ? &*storage : nullptr);
    storage.reset();  // given back before the write, which may take long
    route = std::move(served.route);
    return Respond(std::move(served.response), !keepAlive);
  }
  auto shared = std::make_shared<Request>(std::move(request));
  bool posted = front.pool.Post([self = shared_from_this(), shared, path = std::move(path), keepAlive]() mutable {
    Served served =
        Serve(self->front.router, std::move(*shared), std::move(path), self->peer, self->peerPort, nullptr);
    net::post(self->stream.get_executor(), [self, served = std::move(served), keepAlive]() mutable {
      self->route = std::move(served.route);
      self->Respond(std::move(served.response), !keepAlive);
    });
  });
  if (!posted) {
    auto response = std::make_shared<Response>(http::status::service_unavailable, 11);
    response->set(http::field::content_type, "application/json; charset=utf-8");
    response->body() = ErrorJson(503, "The server is busy. Please try again shortly.");
    route = "other";
    Respond(std::move(response), !keepAlive);
  }
}

void HttpConnection::Refuse(int status, const std::string& message) {
  requestRead = std::chrono::steady_clock::now();
  route = "other";
  auto response = std::make_shared<Response>(static_cast<http::status>(status), 11);
  response->set(http::field::content_type, "application/json; charset=utf-8");
  response->body() = ErrorJson(status, message);
  deadline.cancel();
  // What is left of a request that could not be read is no next request.
  Respond(std::move(response), true);
}

void HttpConnection::Respond(std::shared_ptr<Response> out, bool close) {
  if (closed) return;
  SetPhase(Phase::Writing);
  Arm(front.requestTime);
  out->set(http::field::server, "ludo-backend");
  out->keep_alive(!close);
  out->prepare_payload();
  response = std::move(out);
  http::async_write(stream, *response, [self = shared_from_this(), close](beast::error_code ec, size_t) {
    if (self->closed) return;
    self->front.metrics.Request(self->route, static_cast<int>(self->response->result_int()),
                                std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - self->requestRead));
    self->response.reset();
    if (ec || close) return self->Close(!ec);
    self->ReadHead();
  });
}

void HttpConnection::Close(bool linger) {
  if (closed) return;
  closed = true;
  SetPhase(Phase::Closing);
  front.book.Leave(id);
  deadline.cancel();
  auto& socket = beast::get_lowest_layer(stream);
  beast::error_code ignored;
  if (!linger) {
    socket.shutdown(Socket::shutdown_both, ignored);
    socket.close(ignored);
    return;
  }
  socket.shutdown(Socket::shutdown_send, ignored);
  deadline.expires_after(std::chrono::seconds(1));
  deadline.async_wait([self = shared_from_this()](beast::error_code) {
    beast::error_code ignored;
    beast::get_lowest_layer(self->stream).close(ignored);
  });
  Drain();
}

void HttpConnection::Drain() {
  beast::get_lowest_layer(stream).async_read_some(
      net::buffer(scratch), [self = shared_from_this()](beast::error_code ec, size_t) {
        if (!ec) return self->Drain();
        self->deadline.cancel();  // the client closed too: the timer's close runs now
      });
}

}  // namespace DevBackend
