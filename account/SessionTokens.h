#pragma once
#include <string>
#include <vector>

// The bearer tokens a sign-in leaves on the device, each "Bearer <token>" or "" once
// cleared, kept in the device's secret store under fixed keys.
namespace Com::Zorvani::Pavrelo::SessionTokens {

inline constexpr const char* Guest = "Guest_jwt";
inline constexpr const char* Gmail = "Gmail_jwt";
inline constexpr const char* Facebook = "Facebook_jwt";

const std::vector<std::string>& Keys();
std::string Get(const char* key);
// False when the store could not keep it (logged by key name).
bool Set(const char* key, const std::string& value);
// Whether any of the three holds a non-empty text.
bool AnyStored();
// Tokens an earlier version kept in the plain settings store move to the secret store.
void MoveOutOfSettings();

}  // namespace Com::Zorvani::Pavrelo::SessionTokens
