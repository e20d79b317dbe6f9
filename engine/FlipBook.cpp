/*
 * Picks each frame from the time since the node was enabled, so a late update skips frames rather
 * than slowing the animation; past the last frame the node deactivates itself.
 */
#include "engine/FlipBook.h"

#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/ui/Graphic.h"

namespace Com::Zorvani::Pavrelo {

void FlipBook::OnEnable() {
    shownAt_ = Runtime::World::Current().GetClock().Time();
    shown_ = -1;
}

void FlipBook::Update() {
    const double elapsed = Runtime::World::Current().GetClock().Time() - shownAt_;
    // At 0.0325 seconds a frame, 0.1 seconds gives frame 3.
    const int frame = static_cast<int>(elapsed / frameSeconds);
    if (frame >= static_cast<int>(frames.size())) {
        node().SetActive(false);
        return;
    }
    if (frame != shown_) {
        shown_ = frame;
        if (auto* img = node().GetComponent<Runtime::Image>()) img->SetSprite(frames[frame]);
    }
}

}  // namespace Com::Zorvani::Pavrelo
