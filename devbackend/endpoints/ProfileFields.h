#pragma once
// Checks of the profile fields a player may change.
#include <string>

namespace DevBackend {

// 1 to 30 characters after trimming, no control characters; returns the trimmed name.
std::string CheckedDisplayName(const std::string& name);
// An avatar number "1" to "10" or an https address of a picture.
std::string CheckedPhoto(const std::string& photo);

}  // namespace DevBackend
