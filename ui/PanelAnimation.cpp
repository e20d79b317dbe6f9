/*
 * Starts pop and slide animations as coroutines on the overlay and holds the handle to the scene's
 * backdrop. Pop and Slide ignore a null panel and wrap the rest in a handle, which the routines
 * can test again after a wait. PopRoutine and SlideRoutine can also be awaited directly by another
 * coroutine.
 */
#include "ui/PanelAnimation.h"

#include "runtime/core/DeviceState.h"
#include "runtime/tweens/TweenManager.h"
#include "ui/Overlay.h"

namespace Com::Zorvani::Pavrelo::PanelAnimation {

Runtime::Routine PopRoutine(Runtime::Handle<Runtime::Node> panel, int mode, Runtime::PopStyle style) {
    return Runtime::Pop(std::move(panel), mode, style);
}

void Pop(Runtime::Node* panel, int mode, Runtime::PopStyle style) {
    if (panel) Overlay::Device().StartCoroutine(PopRoutine(Runtime::Handle<Runtime::Node>(panel), mode, style));
}

Runtime::Routine SlideRoutine(Runtime::Handle<Runtime::Node> panel, int mode) {
    if (mode != 0 && mode != 1 && mode != 2) co_return;
    co_await Runtime::WaitForEndOfFrame();
    if (!panel) co_return;
    const Runtime::Vector3 at = panel->LocalPosition();
    // Only x changes: a panel at (0, 50) goes to (1200, 50) in mode 1 and to (-1200, 50) in mode
    // 2.
    const float x = mode == 0 ? 0.f : mode == 1 ? 1200.f : -1200.f;
    if (mode == 0) panel->SetActive(true);
    Runtime::Tween::LocalMove(*panel, {x, at.y, at.z}, 0.2f);
    // Outlasts the 0.2 s move, so whoever awaits a slide out resumes once it is over; a slide in
    // returns as soon as its move has started.
    if (mode != 0) co_await Runtime::WaitForSeconds(0.3f);
}

void Slide(Runtime::Node* panel, int mode) {
    if (panel) Overlay::Device().StartCoroutine(SlideRoutine(Runtime::Handle<Runtime::Node>(panel), mode));
}

Runtime::Handle<Runtime::Node>& Backdrop() {
    static Runtime::DeviceValue<Runtime::Handle<Runtime::Node>> backdrop;
    return backdrop;
}

void ShowBackdrop(bool shown) {
    if (auto* backdrop = Backdrop().Get()) backdrop->SetActive(shown);
}

}  // namespace Com::Zorvani::Pavrelo::PanelAnimation
