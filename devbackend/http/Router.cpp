/*
 * Takes a request from its path to a written reply. Handle settles what needs no endpoint (other
 * methods, the browser edition, the guest sign-up count, fixed files, unknown paths), then Run
 * checks keys, form and bearer token, builds the Call and invokes the route's handler. Failures
 * inside Run travel as exceptions, which Handle turns into error bodies in the route's own shape.
 * WeightOf predicts where a request should run, so its tests must keep to Handle's order. The
 * route and asset maps carry no lock: fill them before several threads serve requests.
 */
#include "http/Router.h"

#include "core/Clock.h"
#include "http/ApiError.h"
#include "storage/Db.h"

#include <httplib.h>
#include <cctype>
#include <string_view>
#include <openssl/crypto.h>
#include <spdlog/spdlog.h>

namespace DevBackend {

namespace {

std::string FullPath(Root root, const std::string& path) {
  switch (root) {
    case Root::Test: return "/test/" + path;
    case Root::RoomServer: return "/roomserver/" + path;
    case Root::Main: break;
  }
  return "/" + path;
}

// CRYPTO_memcmp takes equally long wherever the bytes differ, so the reply time does not tell how
// much of a key matched. It reads the same length from both sides, hence the size test first.
bool SameSecret(std::string_view sent, std::string_view expected) {
  return sent.size() == expected.size() &&
         CRYPTO_memcmp(sent.data(), expected.data(), expected.size()) == 0;
}

// "application/x-www-form-urlencoded", in any letter case, alone or before its parameters.
bool IsFormType(std::string_view type) {
  type = type.substr(0, type.find(';'));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
  constexpr std::string_view form = "application/x-www-form-urlencoded";
  // Equal length makes this a whole match, not a prefix: "Application/X-WWW-Form-Urlencoded ;
  // charset=utf-8" passes, a longer type that merely starts the same does not.
  if (type.size() != form.size()) return false;
  for (size_t i = 0; i < form.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(type[i])) != form[i]) return false;
  return true;
}

void SendJson(httplib::Response& response, int status, const nlohmann::json& body) {
  response.status = status;
  // The replace handler puts U+FFFD in place of invalid UTF-8, where the default one would throw;
  // Handle calls this outside its try block, so nothing there would catch it.
  response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                       "application/json; charset=utf-8");
}

}  // namespace

nlohmann::json ErrorReply(ErrorShape shape, int code, const std::string& message) {
  switch (shape) {
    case ErrorShape::Envelope:
      return {{"status", false}, {"response_code", code}, {"message", message}};
    case ErrorShape::RafEnvelope:
      return {{"Status", false}, {"response_code", code}, {"message", message}};
    case ErrorShape::TextCode:
      return {{"status", false}, {"response_code", std::to_string(code)}, {"message", message}};
    case ErrorShape::Hosted:
      return {{"status", false},
              {"response_code", code},
              {"message", message},
              {"response",
               {{"status", false}, {"message", message}, {"status_code", code}, {"systemInfo", 0}}}};
  }
  return {};
}

bool Router::IsRoomServerKey(const Settings& settings, std::string_view presented) {
  // A missing header reads as an empty string, which would equal an unset key; the empty test
  // keeps the room server's root closed until a key is configured.
  return !settings.roomServerKey.empty() && SameSecret(presented, settings.roomServerKey);
}

void Router::Add(Route route) {
  // Path and method are taken out before the route is moved into the map. Adding the same path and
  // method again replaces the earlier route.
  std::string path = FullPath(route.root, route.path);
  Method method = route.method;
  routes[path].insert_or_assign(method, std::move(route));
}

void Router::AddAsset(const std::string& path, std::string contentType, std::string bytes) {
  assets.insert_or_assign("/" + path, Asset{std::move(contentType), std::move(bytes)});
}

// Only a reference to the context is kept, so the context must outlive the router. With no web
// folder `web` stays null and /play paths fall through to the ordinary lookup.
Router::Router(const ServerContext& context)
    : context(context), signups(std::make_unique<SignupLimit>(context.settings.guestSignupsPerHour)) {
  if (!context.settings.webFolder.empty())
    web = std::make_unique<WebEdition>(context.settings.webFolder, context.settings.webHostOrigins);
}

Weight Router::WeightOf(std::string_view method, std::string_view path) const {
  if (method != "GET" && method != "POST") return Weight::Fixed;
  if (path == "/play" || path.starts_with("/play/")) return Weight::Heavy;  // files read from disk
  if (method == "GET" && assets.count(path) > 0) return Weight::Fixed;
  auto byPath = routes.find(path);
  if (byPath == routes.end()) return Weight::Fixed;
  // A served path with the wrong method is refused, but only after the checks of its path (the
  // sign-up count among them): it goes where the route's own requests go.
  auto route = byPath->second.find(method == "POST" ? Method::Post : Method::Get);
  return route != byPath->second.end() && route->second.light ? Weight::Light : Weight::Heavy;
}

void Router::Handle(const httplib::Request& request, httplib::Response& response, DbPool::Lease* storage) const {
  Method method = request.method == "POST" ? Method::Post : Method::Get;
  if (request.method != "GET" && request.method != "POST") {
    SendJson(response, 405, ErrorReply(ErrorShape::Envelope, 405, "Only GET and POST are served"));
    return;
  }
  // The browser edition beside the API, on the same origin.
  if (web && method == Method::Get && (request.path == "/play" || request.path.rfind("/play/", 0) == 0)) {
    if (request.path == "/play") {
      response.status = 301;
      response.set_header("Location", "/play/");
      return;
    }
    // Six characters are cut, the length of "/play/": "/play/index.html" gives "index.html", and
    // "/play/" gives an empty name, which Serve takes as the page.
    web->Serve(request.path.substr(6), request, response);
    return;
  }
  // New guest accounts, counted per client address before the endpoint makes one.
  if (request.path == "/api/auth/guest" && !signups->Allow(request.remote_addr, NowMs())) {
    SendJson(response, 429,
             ErrorReply(ErrorShape::Envelope, 429, "Too many new accounts from this address; try again later"));
    return;
  }
  if (method == Method::Get) {
    if (auto asset = assets.find(request.path); asset != assets.end()) {
      response.set_content(asset->second.bytes, asset->second.contentType.c_str());
      return;
    }
  }
  auto byPath = routes.find(request.path);
  if (byPath == routes.end()) {
    SendJson(response, 404, ErrorReply(ErrorShape::Envelope, 404, "No such endpoint"));
    return;
  }
  auto route = byPath->second.find(method);
  if (route == byPath->second.end()) {
    SendJson(response, 405,
             ErrorReply(ErrorShape::Envelope, 405, "This endpoint does not take this method"));
    return;
  }
  const Route& r = route->second;
  int status = 200;
  nlohmann::json body;
  // DbError is itself a std::exception, so the general handler must come last. An ApiError's text
  // reaches the client as it stands; for the others the detail goes to the log and the client gets
  // a fixed sentence.
  try {
    body = Run(r, request, storage);
  } catch (const ApiError& error) {
    status = error.httpStatus;
    body = ErrorReply(r.shape, error.code, error.what());
  } catch (const DbError& error) {
    spdlog::error("{} {}: {}", request.method, request.path, error.what());
    status = error.StorageFull() ? 503 : 500;
    body = ErrorReply(r.shape, status,
                      error.StorageFull() ? "The server is out of storage space. Please try again later."
                                          : "The server could not complete the request");
  } catch (const std::exception& error) {
    spdlog::error("{} {}: {}", request.method, request.path, error.what());
    status = 500;
    body = ErrorReply(r.shape, 500, "The server could not complete the request");
  }
  SendJson(response, status, body);
}

nlohmann::json Router::Run(const Route& route, const httplib::Request& request, DbPool::Lease* lent) const {
  const Settings& settings = context.settings;
  std::optional<DbPool::Lease> taken;
  // Called only after the key checks, so a request with a wrong key takes no pool connection. A
  // connection taken here is held by `taken` until Run returns, which covers the handler.
  auto storage = [&]() -> Db& { return lent ? **lent : *taken.emplace(context.storage->Acquire()); };
  if (route.root == Root::Main &&
      !SameSecret(request.get_header_value("secureKey"), settings.clientKey))
    throw ApiError(401, 401, "Unknown client");

  if (route.root == Root::RoomServer) {
    // Off unless the room server was given a key; a record comes as its own text.
    if (!IsRoomServerKey(settings, request.get_header_value("roomServerKey")))
      throw ApiError(401, 401, "Unknown room server");
    if (request.get_header_value("Content-Type") != "application/x-ndjson")
      throw ApiError(415, 415, "A record is sent as application/x-ndjson");
    // The form is empty because the record travels in call.body. This branch returns before the
    // bearer token is looked at, so the route's access setting plays no part here.
    Form none;
    Call call(none, storage(), settings, context.tokens, NowMs());
    call.body = request.body;
    call.remoteAddress = request.remote_addr;
    return route.handler(call);
  }

  std::optional<Form> fields;
  if (route.method == Method::Post) {
    // The media type is compared whole (parameters such as charset may follow). A declared
    // type must be the form's even for an empty body: the HTTP layer takes a multipart body
    // apart and leaves the body empty.
    bool declared = request.has_header("Content-Type");
    bool form = IsFormType(request.get_header_value("Content-Type"));
    // Without a declared type an empty body passes and "a=1" gets 415; with one, only the form
    // type passes, whatever the body.
    if (declared ? !form : !request.body.empty() || request.is_multipart_form_data())
      throw ApiError(415, 415, "The body must be a form (application/x-www-form-urlencoded)");
    fields = Form::Parse(request.body);
  } else {
    // The raw target is cut at the first '?': "/api/x?a=1&b=2" leaves "a=1&b=2", and a target with
    // no query parses as an empty form.
    size_t question = request.target.find('?');
    fields = Form::Parse(question == std::string::npos
                             ? std::string_view{}
                             : std::string_view(request.target).substr(question + 1));
  }
  if (!fields) throw BadRequest("The request's fields are malformed");

  Db& db = storage();
  int64_t now = NowMs();
  Call call(*fields, db, settings, context.tokens, now);
  call.remoteAddress = request.remote_addr;
  call.ticketKey = context.ticketKey;

  if (route.access != Access::None) {
    std::string header = request.get_header_value("authorization");
    if (!header.empty() || route.access == Access::Required) {
      auto token = TokenService::FromBearer(header);
      if (!token) throw ApiError(401, SessionExpiredCode, "Please sign in first.");
      auto verified = context.tokens.Verify(*token, now / 1000);
      if (!verified) throw ApiError(401, SessionExpiredCode, std::string(FailureMessage(verified.failure)));
      // The account is read afresh on each request that carries a token, so a block or deletion
      // takes effect even while the token itself is still valid.
      call.user = Accounts::FindById(db, verified.userId);
      if (!call.user)
        throw ApiError(401, SessionExpiredCode, "This account no longer exists. Please sign in again.");
      if (call.user->blocked) throw ApiError(403, BlockedCode, "Your account has been blocked.");
    }
  }
  return route.handler(call);
}

}  // namespace DevBackend
