#pragma once
// The home screen's sideways slides of a panel's steps over 0.2 s: mode 0 slides in to local
// x 0, 1 out to x 1200, 2 out to x -1200.
#include "runtime/core/Node.h"
#include "runtime/tweens/TweenManager.h"

namespace Com::Zorvani::Pavrelo {

inline void AnimationTwo(Runtime::Node* panel, int mode) {
    if (!panel) return;
    const float x = mode == 0 ? 0.0f : mode == 1 ? 1200.0f : -1200.0f;
    Runtime::Vector3 p = panel->LocalPosition();
    Runtime::Tween::LocalMove(*panel, {x, p.y, p.z}, 0.2f);
}

}  // namespace Com::Zorvani::Pavrelo
