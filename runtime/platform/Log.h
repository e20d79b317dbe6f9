#pragma once
#include <string>
#include <string_view>

namespace Runtime {

// Diagnostic lines to the platform log. The switch (`Logger` in the game) turns all
// output on for debug builds and off for production.
namespace Log {
void SetEnabled(bool enabled);
bool Enabled();
void Info(std::string_view text);
void Error(std::string_view text);

// Masks secrets in any text: bearer tokens, JWT-shaped strings, the values of
// "userToken", "token", "secureKey", "authorization" and "ticket" (a room ticket) in query
// strings, headers and JSON. Keeps enough of the text to read what it was about.
std::string Redact(std::string_view text);
// Masks one known secret value wherever it appears (for example the client key).
void AddSecret(std::string secret);
}  // namespace Log

}  // namespace Runtime
