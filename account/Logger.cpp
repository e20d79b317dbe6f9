#include "account/Logger.h"

#include "runtime/platform/Log.h"

namespace Com::Zorvani::Pavrelo {

void Logger::Awake() {
    Runtime::Log::Info(std::string("appType  ") + (appType == AppType::Debug ? "Debug" : "Production"));
    Runtime::Log::SetLevel(appType == AppType::Debug ? Runtime::Log::Level::Info : Runtime::Log::Level::Warning);
}

}  // namespace Com::Zorvani::Pavrelo
