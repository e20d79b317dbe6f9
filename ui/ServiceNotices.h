#pragma once
// What the notices say for a button whose service is not part of this build: a sign-in
// provider that is absent, a link the deployment leaves unset.
#include <string>

namespace Com::Zorvani::Pavrelo::ServiceNotices {

inline constexpr const char* Google = "Google sign-in is not available in this version.";
inline constexpr const char* Facebook = "Facebook sign-in is not available in this version.";
// "No terms page is set up for this game." and the like.
inline std::string NoLink(const std::string& what) { return "No " + what + " is set up for this game."; }

}  // namespace Com::Zorvani::Pavrelo::ServiceNotices
