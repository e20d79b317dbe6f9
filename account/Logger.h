#pragma once
#include "runtime/core/Behaviour.h"

namespace Com::Zorvani::Pavrelo {

// The log switch: every line for a debug build; warnings and errors only for production.
class Logger : public Runtime::Behaviour {
public:
    enum class AppType { Debug = 0, Production = 1 };
    AppType appType = AppType::Debug;

protected:
    void Awake() override;
};

}  // namespace Com::Zorvani::Pavrelo
