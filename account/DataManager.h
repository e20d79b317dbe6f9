#pragma once
#include "runtime/core/Behaviour.h"
#include "runtime/core/Object.h"

namespace Com::Zorvani::Pavrelo {

// The app-wide data object: one per device, kept across scene loads. A second one (the
// "Login" scene built again after a sign-out) removes its own object.
class DataManager : public Runtime::Behaviour {
public:
    static Runtime::Handle<DataManager>& instance();

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace Com::Zorvani::Pavrelo
