#include "account/LoaderRing.h"

#include "runtime/core/Wiring.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/core/Guard.h"

namespace Com::Zorvani::Pavrelo {

void LoaderRing::Awake() { Runtime::RequireWired(*this, {LUDO_FIELD(Loader_Ring)}); }

void LoaderRing::OnEnable() {
    Runtime::Node* ring = Loader_Ring.Get();
    LUDO_GUARD(ring);
    ring->rect.rotationZ = 0;
    Runtime::Tween::Rotate(*ring, -360, 1).SetEase(Runtime::Ease::Linear).SetLoops(-1, Runtime::LoopType::Restart);
}

void LoaderRing::OnDisable() {
    // An endless tween never finishes by itself, so it is stopped here.
    if (Runtime::Node* ring = Loader_Ring.Get()) Runtime::Tween::Kill(*ring);
}

}  // namespace Com::Zorvani::Pavrelo
