/*
 * Keeps the installed version text per thread and decides by text order whether an update is due.
 */
#include "account/AppVersion.h"

namespace Com::Zorvani::Pavrelo::AppVersion {

std::string& Installed() {
    static thread_local std::string version = LUDO_APP_VERSION;
    return version;
}

bool UpdateNeeded(const std::string& installed, const std::string& published) {
    // An empty `published` never sorts after `installed`, so it asks for no update.
    return installed.compare(published) < 0;
}

}  // namespace Com::Zorvani::Pavrelo::AppVersion
