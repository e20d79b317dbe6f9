/*
 * Runs a panel pop as one coroutine on handles: the backdrop that goes first switches at once, and
 * the scale tween starts only after the frame's end.
 */
#include "runtime/ui/PopAnimation.h"

#include "runtime/tweens/TweenManager.h"

namespace Runtime {

namespace {
void Show(Handle<Node>& n, bool on) {
    if (n) n->SetActive(on);
}
}  // namespace

Routine Pop(Handle<Node> panel, int mode, PopStyle style, Handle<Node> backdrop) {
    if (mode != 0 && mode != 1) co_return;
    const bool first = style.backdrop == PopStyle::Backdrop::First;
    if (first) Show(backdrop, mode == 1);
    co_await WaitForEndOfFrame();
    // The panel can be destroyed during the wait, so the handle is tested before it is
    // dereferenced.
    if (!panel) co_return;
    if (mode == 1) {
        panel->SetActive(true);
        Tween::Scale(*panel, 1.0f, style.inSeconds).SetEase(style.inEase);
        if (style.backdrop == PopStyle::Backdrop::WithPanel) Show(backdrop, true);
        co_return;
    }
    Tween::Scale(*panel, 0.0f, style.outSeconds).SetEase(style.outEase);
    // Counted from the tween's start: Home scales for 0.2 s and hides at 0.3 s.
    co_await WaitForSeconds(style.outWait);
    if (!style.hideAfterOut) co_return;
    Show(panel, false);
    if (style.backdrop == PopStyle::Backdrop::WithPanel) Show(backdrop, false);
}

}  // namespace Runtime
