/*
 * Gives a screen's pop-ups one shared animation and one shared backdrop, reached through
 * instance() once the behaviour is awake.
 */
#include "panels/GenericAnimationGamePlay.h"

#include "kit/Kit.h"
#include "runtime/core/DeviceState.h"
#include "runtime/ui/PopAnimation.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Handle<GenericAnimationGamePlay>& GenericAnimationGamePlay::instance() {
    static Runtime::DeviceValue<Runtime::Handle<GenericAnimationGamePlay>> current;
    return current;
}

void GenericAnimationGamePlay::Awake() {
    // A later instance does not displace one whose handle still tests true.
    if (!instance()) instance() = Runtime::Handle<GenericAnimationGamePlay>(this);
}

Runtime::Routine GenericAnimationGamePlay::Animation(Runtime::Handle<Runtime::Node> panel, int mode) {
    // Only builds the routine; the caller has to start it. The backdrop goes along so that it is
    // switched together with the panel.
    return Runtime::Pop(panel, mode, Runtime::PopStyles::GamePlay, blackPanel);
}

GenericAnimationGamePlay& GenericAnimationGamePlay::Create(Runtime::Node& hud) {
    Runtime::Node& backdrop = Kit::Backdrop(hud, "GamePlayBackdrop").node;
    backdrop.SetActive(false);
    auto& view = hud.AddComponent<GenericAnimationGamePlay>();
    view.blackPanel = Runtime::Handle<Runtime::Node>(&backdrop);
    return view;
}

}  // namespace Com::Zorvani::Pavrelo
