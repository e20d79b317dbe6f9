/*
 * Keeps one detector per device. Instance reads a per-device handle and, when no live detector is
 * behind it, makes one under the persistent root. Awake writes the same handle, and a second
 * detector destroys its own node there. Start then moves the one that holds the handle out of the
 * scene.
 */
#include "account/PlatoformDetector.h"

#include "runtime/core/DeviceState.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Handle<PlatoformDetector>& PlatoformDetector::Current() {
    static Runtime::DeviceValue<Runtime::Handle<PlatoformDetector>> current;
    return current;
}

PlatoformDetector& PlatoformDetector::Instance() {
    if (auto* live = Current().Get(); live && !live->IsPendingDestroy()) return *live;
    auto& world = Runtime::World::Current();
    auto& made = world.PersistentRoot().CreateChild("PlatoformDetector").AddComponent<PlatoformDetector>();
    Current() = Runtime::Handle<PlatoformDetector>(&made);
    made.node().dontDestroyOnLoad = true;
    return made;
}

void PlatoformDetector::Awake() {
    // A holder already marked for destruction counts as gone, so the newcomer takes its place.
    if (auto* existing = Current().Get(); existing && existing != this && !existing->IsPendingDestroy()) {
        node().Destroy();
        return;
    }
    Current() = Runtime::Handle<PlatoformDetector>(this);
}

void PlatoformDetector::Start() {
    // Kept across scene loads; moved here, not in Awake, while its siblings are still waking.
    if (Current().Get() == this) Runtime::World::Current().DontDestroyOnLoad(node());
}

}  // namespace Com::Zorvani::Pavrelo
