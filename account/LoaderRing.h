#pragma once
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"

namespace Com::Zorvani::Pavrelo {

// The ring of the loading view: while visible it turns by -360 degrees a second, without end.
class LoaderRing : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Node> Loader_Ring;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Com::Zorvani::Pavrelo
