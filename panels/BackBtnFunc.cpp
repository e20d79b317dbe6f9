/*
 * Builds and runs a round button that stays locked while the ring around it empties, then opens
 * the quit panel when clicked. Create makes the parts and wires the handles, Lock puts them in the
 * locked state whenever the component is enabled, and TimerFunction is the coroutine that drains
 * the ring and unlocks. The countdown has to be started after Lock, not before it.
 */
#include "panels/BackBtnFunc.h"

#include "kit/Kit.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/World.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/core/Guard.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Handle<BackBtnFunc>& BackBtnFunc::instance() {
    static Runtime::DeviceValue<Runtime::Handle<BackBtnFunc>> current;
    return current;
}

void BackBtnFunc::Awake() {
    // The first one to wake is registered; a later one leaves a handle that is still set alone.
    if (!instance()) instance() = Runtime::Handle<BackBtnFunc>(this);
    if (LUDO_CHECK(TimerImg)) TimerImg->fillAmount = 1;
}

void BackBtnFunc::OnEnable() { Lock(); }

void BackBtnFunc::Lock() {
    // A countdown still running here would go on draining the ring and unlock the button, so it is
    // stopped before the parts are reset.
    StopAllCoroutines();
    if (Block_Img && !Block_Img->ActiveSelf()) Block_Img->SetActive(true);
    if (LUDO_CHECK(Back_Btn)) Back_Btn->interactable = false;
    if (LUDO_CHECK(TimerImg)) TimerImg->fillAmount = 1;
}

void BackBtnFunc::Start() {
    if (LUDO_CHECK(Back_Btn))
        Back_Btn->onClick.AddListener([this] {
            LUDO_GUARD(QuitPanel);
            QuitPanel->SetActive(true);
            QuitPanel->rect.localScale = {0, 0, 1};
            Runtime::Tween::Scale(*QuitPanel, 1.0f, 0.5f).SetEase(Runtime::Ease::OutBounce);
        });
}

Runtime::Routine BackBtnFunc::TimerFunction(float timerValue) {
    // Counted down by the time that really passed: a 0.1 s wait lasts whole frames, and
    // ten of them would add up to noticeably more than a second.
    auto& clock = Runtime::World::Current().GetClock();
    timer = timerValue;
    double last = clock.Time();
    bool first = true;
    // Zero or less skips the loop and unlocks at once, so the division below never has a zero
    // timerValue.
    while (timer > 0) {
        // The first pass takes its 0.1 before any wait, which pays for the wait after the last
        // pass. With exact 0.1 s waits, a value of 0.3 shows 0.2 left at once, 0.1 after 0.1 s and
        // 0 after 0.2 s, and unlocks at 0.3 s.
        timer -= first ? 0.1f : static_cast<float>(clock.Time() - last);
        first = false;
        last = clock.Time();
        if (LUDO_CHECK(TimerImg)) TimerImg->fillAmount = timer > 0 ? timer / timerValue : 0;
        co_await Runtime::WaitForSeconds(0.1f);
    }
    if (LUDO_CHECK(Back_Btn)) Back_Btn->interactable = true;
    if (Block_Img && Block_Img->ActiveSelf()) Block_Img->SetActive(false);
}

BackBtnFunc& BackBtnFunc::Create(Runtime::Node& parent, Runtime::Vector2 position, Runtime::Node* quitPanel) {
    Runtime::Node& root = Kit::Group(parent, "BackBtnFunc", {position, {140, 140}});
    auto& fill = Kit::Image(root, "TimerImg", Kit::Art::Disc, {{}, {140, 140}}, {Kit::Style().colour.accent, true}).image;
    fill.type = Runtime::Image::Type::Filled;
    fill.fillMethod = Runtime::Image::FillMethod::Radial360;
    // The close control's face inside the countdown ring.
    const Kit::CloseControl& close = Kit::Style().close;
    auto button = Kit::Image(root, "Back_Btn", Kit::Art::Disc, {{}, {close.size, close.size}}, {Kit::Style().colour.stop, true});
    auto& btn = button.node.AddComponent<Runtime::Button>();
    btn.interactable = false;  // locked until its countdown has run
    Kit::Text(button.node, "Caption", close.glyph, {{}, {close.size, close.size}}, {close.fontSize, true});
    Runtime::Node& block = Kit::Image(root, "Block_Img", Kit::Art::Disc, {{}, {110, 110}}, {{0, 0, 0, 0.5f}, true}).node;
    auto& view = root.AddComponent<BackBtnFunc>();
    view.Back_Btn = Runtime::Handle<Runtime::Button>(&btn);
    view.TimerImg = Runtime::Handle<Runtime::Image>(&fill);
    view.Block_Img = Runtime::Handle<Runtime::Node>(&block);
    if (quitPanel) view.QuitPanel = Runtime::Handle<Runtime::Node>(quitPanel);
    fill.fillAmount = 1;
    return view;
}

}  // namespace Com::Zorvani::Pavrelo
