#pragma once
// A short line at the foot of the screen, over every panel, gone after a few seconds: what a
// tap did when the service behind it is not part of this build (a sign-in provider, a link
// the deployment leaves unset), so that no button silently does nothing.
#include <string>

namespace Com::Zorvani::Pavrelo::Kit {

inline constexpr float NoticeSeconds = 3;

// Shows `text` in the device's notice (a later notice replaces an earlier one).
void ShowNotice(const std::string& text);

// The texts of the services a build may lack.
namespace Notices {
inline constexpr const char* Google = "Google sign-in is not available in this version.";
inline constexpr const char* Facebook = "Facebook sign-in is not available in this version.";
// "No terms page is set up for this game." and the like, for a link that is not set.
std::string NoLink(const std::string& what);
}  // namespace Notices

}  // namespace Com::Zorvani::Pavrelo::Kit
