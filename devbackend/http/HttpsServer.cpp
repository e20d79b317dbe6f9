#include "http/HttpsServer.h"

#include "core/Clock.h"
#include "http/ConnectionPool.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/ssl.h>
#include <spdlog/spdlog.h>

#include <charconv>
#include <stdexcept>

namespace DevBackend {

namespace {

constexpr int RequestSeconds = 10;    // to send a whole request (and for each read of it)
constexpr int KeepAliveSeconds = 10;  // a kept-alive connection's wait for its next request
constexpr size_t MaxThreads = 1024;   // the pool grows to this many while connections hold it

}  // namespace

HttpsServer::HttpsServer(const Settings& settings, const Router& router) : settings(settings) {
  server = std::make_unique<httplib::SSLServer>(settings.certFile.c_str(), settings.keyFile.c_str());
  if (!server->is_valid())
    throw std::runtime_error("cannot load the TLS certificate " + settings.certFile.string() +
                             " and key " + settings.keyFile.string());
  SSL_CTX_set_min_proto_version(server->ssl_context(), TLS1_2_VERSION);

  // A connection holds its thread from the handshake to its close: the pool grows while
  // connections hold its threads, and each request must be in within its time, so clients
  // that connect and send nothing, or half a request, neither starve the others nor stay.
  size_t threads = static_cast<size_t>(settings.threads);
  server->new_task_queue = [threads] { return new ConnectionPool(threads, MaxThreads); };
  deadline = std::make_unique<RequestDeadline>(server->ssl_context(), std::chrono::seconds(RequestSeconds),
                                               std::chrono::seconds(KeepAliveSeconds + RequestSeconds));
  server->set_keep_alive_max_count(100000);
  server->set_keep_alive_timeout(KeepAliveSeconds);
  server->set_read_timeout(RequestSeconds);
  server->set_write_timeout(10);
  server->set_tcp_nodelay(true);
  server->set_payload_max_length(static_cast<size_t>(settings.maxBodyBytes));

  // A declared body over the limit is refused before any of it is read: waiting for a body
  // that large (or for one never sent) would only end at the read time-out.
  const size_t maxBody = static_cast<size_t>(settings.maxBodyBytes);
  server->set_pre_routing_handler([maxBody](const httplib::Request& request, httplib::Response& response) {
    if (!request.has_header("Content-Length")) return httplib::Server::HandlerResponse::Unhandled;
    const std::string declared = request.get_header_value("Content-Length");
    size_t length = 0;
    auto [end, error] = std::from_chars(declared.data(), declared.data() + declared.size(), length);
    const bool tooLarge = error == std::errc::result_out_of_range ||
                          (error == std::errc{} && end == declared.data() + declared.size() && length > maxBody);
    if (!tooLarge) return httplib::Server::HandlerResponse::Unhandled;
    response.status = 413;
    response.set_header("Connection", "close");  // the unread body must not be taken for a request
    response.set_content(nlohmann::json{{"status", false},
                                        {"response_code", 413},
                                        {"message", "The request body is too large"}}
                             .dump(),
                         "application/json; charset=utf-8");
    return httplib::Server::HandlerResponse::Handled;
  });

  // The browser edition, before the API's routes: its page, script and module.
  if (!settings.webFolder.empty()) {
    web = std::make_unique<WebEdition>(settings.webFolder, settings.webHostOrigins);
    server->Get("/play", [](const httplib::Request&, httplib::Response& response) {
      RequestDeadline::RequestRead();
      response.set_redirect("/play/", 301);
    });
    server->Get(R"(/play/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
      RequestDeadline::RequestRead();
      web->Serve(request.matches[1], request, response);
    });
  }

  auto handle = [&router](const httplib::Request& request, httplib::Response& response) {
    RequestDeadline::RequestRead();
    router.Handle(request, response);
  };
  // New guest accounts, counted per client address before the endpoint makes one.
  signups = std::make_unique<SignupLimit>(settings.guestSignupsPerHour);
  server->Post("/api/auth/guest", [this, handle](const httplib::Request& request, httplib::Response& response) {
    if (signups->Allow(request.remote_addr, NowMs())) return handle(request, response);
    RequestDeadline::RequestRead();
    response.status = 429;
    response.set_content(nlohmann::json{{"status", false},
                                        {"response_code", 429},
                                        {"message", "Too many new accounts from this address; try again later"}}
                             .dump(),
                         "application/json; charset=utf-8");
  });
  server->Get(".*", handle);
  server->Post(".*", handle);
  auto refuse = [](const httplib::Request&, httplib::Response& response) {
    RequestDeadline::RequestRead();
    response.status = 405;
    response.set_content(R"({"status":false,"response_code":405,"message":"Only GET and POST are served"})",
                         "application/json; charset=utf-8");
  };
  server->Put(".*", refuse);
  server->Delete(".*", refuse);
  server->Patch(".*", refuse);
  server->Options(".*", refuse);

  // Refusals made by the HTTP layer itself (body too large, bad request line)
  // come without a body: give them one the game can read.
  server->set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    // What is left of a request that could not be read is no next request.
    response.set_header("Connection", "close");
    std::string message = response.status == 413 ? "The request body is too large"
                                                 : "The request could not be read";
    response.set_content(nlohmann::json{{"status", false},
                                        {"response_code", response.status},
                                        {"message", message}}
                             .dump(),
                         "application/json; charset=utf-8");
    return httplib::Server::HandlerResponse::Handled;
  }));
  server->set_logger([](const httplib::Request& request, const httplib::Response& response) {
    RequestDeadline::ResponseSent(response.get_header_value("Connection") == "close");
    // The path only: queries may carry a user token.
    spdlog::debug("{} {} -> {}", request.method, request.path, response.status);
  });
}

HttpsServer::~HttpsServer() = default;

int HttpsServer::Bind() {
  const std::string& host = settings.listenAddress;
  if (settings.port == 0) {
    int port = server->bind_to_any_port(host);
    if (port <= 0) throw std::runtime_error("cannot listen on " + host);
    return port;
  }
  if (!server->bind_to_port(host, settings.port))
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(settings.port));
  return settings.port;
}

void HttpsServer::Run() { server->listen_after_bind(); }

void HttpsServer::Stop() { server->stop(); }

}  // namespace DevBackend
