/*
 * Keeps a switch's handle, pictures and captions in step with the toggle on its node, through a
 * listener added on creation and removed on destruction.
 */
#include "home/Toggle_Script.h"

#include "runtime/core/Wiring.h"
#include "runtime/tweens/TweenManager.h"

namespace Com::Zorvani::Pavrelo {

void Toggle_Script::Awake() {
    Runtime::RequireWired(*this, {LUDO_FIELD(uiHandle), LUDO_FIELD(BG)});
    // Taken before the first slide, as both end positions derive from it: a resting x of -30 gives
    // 30 for on and -30 for off.
    if (auto* handle = uiHandle.Get()) HandlePos = handle->rect.anchoredPosition;
    auto* toggle = node().GetComponent<Runtime::Toggle>();
    toggle_ = Runtime::Handle<Runtime::Toggle>(toggle);
    if (!toggle) return;
    listener_ = toggle->onValueChanged.AddListener([this](bool on) { Apply(on); });
    // Only the on state needs applying; an off toggle keeps the look it was built with.
    if (toggle->IsOn()) Apply(true);
}

void Toggle_Script::OnDestroy() {
    if (auto* toggle = toggle_.Get(); toggle && listener_) toggle->onValueChanged.RemoveListener(listener_);
    listener_ = 0;
}

void Toggle_Script::Apply(bool on) {
    if (auto* handle = uiHandle.Get()) {
        const Runtime::Vector3 at = handle->LocalPosition();
        Runtime::Tween::LocalMove(*handle, {on ? -HandlePos.x : HandlePos.x, at.y, at.z}, 0.1f);
    }
    if (auto* image = UIHandle.Get()) image->SetSprite(on ? Handle_On : Handle_Off);
    if (auto* image = BG.Get()) image->SetSprite(on ? BG_On : BG_Off);
    if (auto* text = OnText.Get()) text->SetActive(on);
    if (auto* text = OffText.Get()) text->SetActive(!on);
}

}  // namespace Com::Zorvani::Pavrelo
