#include "account/DataManager.h"

#include "runtime/core/DeviceState.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Handle<DataManager>& DataManager::instance() {
    static Runtime::DeviceValue<Runtime::Handle<DataManager>> current;
    return current;
}

void DataManager::Awake() {
    if (auto* existing = instance().Get(); existing && existing != this) {
        node().Destroy();
        return;
    }
    instance() = Runtime::Handle<DataManager>(this);
}

void DataManager::Start() {
    // Moved out of the scene here rather than in Awake, while its siblings are still waking.
    // The runtime's input already takes one finger at a time, so there is no multi-touch to
    // switch off.
    if (instance().Get() == this) Runtime::World::Current().DontDestroyOnLoad(node());
}

}  // namespace Com::Zorvani::Pavrelo
