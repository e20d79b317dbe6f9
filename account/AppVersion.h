#pragma once
#include <string>

namespace Com::Zorvani::Pavrelo::AppVersion {

// The installed app's version text; the build's version unless a test sets another.
// Device-scoped.
std::string& Installed();

// Whether `published` is newer than `installed`. The two are compared as plain text,
// character by character, so "1.10" sorts before "1.9"; equal texts need no update.
bool UpdateNeeded(const std::string& installed, const std::string& published);

}  // namespace Com::Zorvani::Pavrelo::AppVersion
