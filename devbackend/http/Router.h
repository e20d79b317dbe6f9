#pragma once
// Routes by exact path, and the checks every request passes before its endpoint:
// the client key, the form, the bearer token and the account's standing.
#include "auth/Tokens.h"
#include "core/Settings.h"
#include "http/Call.h"
#include "http/SignupLimit.h"
#include "http/WebEdition.h"
#include "storage/DbPool.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Ludo::Record {
class Ed25519Key;
}

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace DevBackend {

enum class Method { Get, Post };

// The API root of the game, the test API root of the direct score and profile
// requests (served under "test/"; its requests carry no client key), or the room
// server's root (under "roomserver/": the room server's key instead of the
// client key, and a body of its own kind).
enum class Root { Main, Test, RoomServer };

enum class Access {
  None,      // no account involved
  Optional,  // an account when a token is sent; a bad token is still refused
  Required,  // a valid token of an existing, unblocked account
};

// How a refusal is written so that the endpoint's reply record can read it.
enum class ErrorShape {
  Envelope,     // status, response_code, message
  RafEnvelope,  // the same with the success flag under "Status"
  TextCode,     // response_code written as text
  Hosted,       // the envelope plus a "response" record with status, message, status_code
};

using Handler = std::function<nlohmann::json(Call&)>;

struct Route {
  Method method;
  Root root;
  std::string path;  // relative to its root: "api/profile/fetch"
  Access access;
  ErrorShape shape;
  Handler handler;
  // A few point reads and no write: short enough to run on the event loop that read the
  // request when a local storage connection is idle.
  bool light = false;
};

// Where a request is answered.
enum class Weight {
  Fixed,  // from memory alone (a fixed file, an unknown path): on the event loop
  Light,  // a light route: on the event loop with an idle local storage connection, else as Heavy
  Heavy,  // on a request thread
};

struct ServerContext {
  Settings settings;
  TokenService tokens;
  std::string databasePath;
  std::unique_ptr<DbPool> storage;  // the connections to databasePath the requests share
  const Ludo::Record::Ed25519Key* ticketKey = nullptr;  // signs room tickets; null: none issued
};

class Router {
 public:
  explicit Router(const ServerContext& context);

  void Add(Route route);
  // A fixed file (catalogue logos); GET without any header.
  void AddAsset(const std::string& path, std::string contentType, std::string bytes);

  // `storage`: the connection to use, or null to take one from the pool (waiting if need be).
  void Handle(const httplib::Request& request, httplib::Response& response, DbPool::Lease* storage = nullptr) const;
  Weight WeightOf(std::string_view method, std::string_view path) const;
  DbPool& Storage() const { return *context.storage; }
  // Whether a request path is under the room server's root (whose bodies may be large), and
  // whether `presented` is the room server's key there (none is while no key is set).
  static bool IsRoomServerPath(std::string_view path) { return path.starts_with("/roomserver/"); }
  static bool IsRoomServerKey(const Settings& settings, std::string_view presented);
  // Whether a path is served (an endpoint or a fixed file).
  bool Knows(std::string_view path) const { return routes.count(path) > 0 || assets.count(path) > 0; }

 private:
  struct Asset {
    std::string contentType;
    std::string bytes;
  };
  nlohmann::json Run(const Route& route, const httplib::Request& request, DbPool::Lease* storage) const;

  const ServerContext& context;
  std::unique_ptr<WebEdition> web;       // the browser edition at /play/, when a folder is set
  std::unique_ptr<SignupLimit> signups;  // new guest accounts per client address
  std::map<std::string, std::map<Method, Route>, std::less<>> routes;  // by full path
  std::map<std::string, Asset, std::less<>> assets;
};

nlohmann::json ErrorReply(ErrorShape shape, int code, const std::string& message);

}  // namespace DevBackend
