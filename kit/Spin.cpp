/*
 * Turns the node by speed times frame time; fmod keeps the angle under one full turn either way.
 */
#include "kit/Spin.h"

#include <cmath>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"

namespace Com::Zorvani::Pavrelo::Kit {

void Spin::Update() {
    float& z = node().rect.rotationZ;
    z = std::fmod(z + degreesPerSecond * Runtime::World::Current().GetClock().DeltaTime(), 360.0f);
}

}  // namespace Com::Zorvani::Pavrelo::Kit
