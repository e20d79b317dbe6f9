#pragma once
#include "runtime/core/Behaviour.h"

namespace Com::Zorvani::Pavrelo::Kit {

// Turns its node about z while active: the progress ring's motion.
class Spin : public Runtime::Behaviour {
public:
    float degreesPerSecond = -270;  // clockwise

protected:
    void Update() override;
};

}  // namespace Com::Zorvani::Pavrelo::Kit
