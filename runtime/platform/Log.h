#pragma once
#include <string>
#include <string_view>

namespace Runtime {

// Diagnostic lines to the platform log. The switch (`Logger` in the game) writes every line
// in a debug build and only warnings and errors in production, so a player still sees why
// something failed.
namespace Log {
// The least severe lines written, process-wide. Off silences everything (fuzz targets).
enum class Level { Info, Warning, Off };
void SetLevel(Level least);
Level CurrentLevel();
void Info(std::string_view text);
// Something went wrong that the game rides out (a lost connection, a result sent again).
void Warn(std::string_view text);
void Error(std::string_view text);

// Masks secrets in any text: bearer tokens, JWT-shaped strings, the values of
// "userToken", "token", "secureKey", "authorization" and "ticket" (a room ticket) in query
// strings, headers and JSON. Keeps enough of the text to read what it was about.
std::string Redact(std::string_view text);
// Masks one known secret value wherever it appears (for example the client key).
void AddSecret(std::string secret);
}  // namespace Log

}  // namespace Runtime
