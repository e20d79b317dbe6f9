#pragma once
#include <string>

namespace Com::Zorvani::Pavrelo::AppVersion {

// The installed app's version text; the build's version unless a test sets another.
// Device-scoped.
std::string& Installed();

// Whether `published` is newer than `installed`. Versions of dot-separated whole numbers
// compare piece by piece as numbers ("1.10.0" is newer than "1.9.0"; "1.0" equals "1.0.0");
// when either holds anything else (a suffix such as "-beta", an empty or unreadable text)
// the two compare as plain text, character by character.
bool UpdateNeeded(const std::string& installed, const std::string& published);

}  // namespace Com::Zorvani::Pavrelo::AppVersion
