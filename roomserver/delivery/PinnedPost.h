#pragma once
// One HTTPS POST to the backend, trusted by its certificate's public key alone (the pin, as the
// game pins it: hex of the subject public key), sent only once the key is seen to match.
#include <chrono>
#include <optional>
#include <string>

namespace Ludo::Room {

struct BackendTarget {
    std::string host;
    std::string port;
    std::string path;  // the API root's path, "/" or "/prefix/"
    std::string pin;   // hex, letter case ignored
    std::string key;   // this server's key for the backend ("roomServerKey")
};

// https://HOST:PORT/ (an optional path after it); nothing when it is not of that form.
std::optional<BackendTarget> ParseBackendUrl(const std::string& url);

struct PostResult {
    int status = 0;     // the HTTP status; 0 when no answer came
    std::string error;  // why no answer came
};

PostResult PinnedPost(const BackendTarget& target, const std::string& route, const std::string& contentType,
                      const std::string& body, std::chrono::milliseconds timeout);

}  // namespace Ludo::Room
