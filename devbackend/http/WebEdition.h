#pragma once
// The browser edition of the game, served at /play/ from one folder (`[web] folder`): the
// page, its script and module, the deployment settings beside them. Served from the
// backend's own origin, so the game's API calls need no cross-origin rules.
//
// Only plain file names directly in the folder are served (no subfolders, no dot files,
// no links), only of the kinds the edition has, each with its type, and precompressed
// (NAME.gz) when the browser takes gzip. The page comes with a content security policy:
// scripts and the module from this origin only, connections to this origin and to room
// servers over wss:// (ws:// on loopback), framed only by the configured host origins.
#include <filesystem>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace DevBackend {

class WebEdition {
 public:
  // `hostOrigins`: the origins allowed to frame the game (space-separated), "" for none.
  WebEdition(std::filesystem::path folder, std::string hostOrigins);

  // The request path below /play/ ("" for the page itself).
  void Serve(const std::string& name, const httplib::Request& request, httplib::Response& response) const;

  // The content type of a file the edition may serve; "" for anything else.
  static std::string ContentType(const std::string& name);
  // Whether a name below /play/ is one this server would look for.
  static bool IsServableName(const std::string& name);

 private:
  std::filesystem::path folder;
  std::string pagePolicy;
};

}  // namespace DevBackend
