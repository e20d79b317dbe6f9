/*
 * Shows one line of text and switches it off after Seconds, using a coroutine as the timer. Show
 * finds or makes the registered instance and hands the text to ShowNotice, which restarts the
 * timer. The pending timer's id is kept in hiding_, where 0 means none is running.
 */
#include "ui/Notices.h"

#include "kit/Kit.h"
#include "runtime/core/DeviceState.h"
#include "ui/Overlay.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Handle<Notices>& Notices::instance() {
    static Runtime::DeviceValue<Runtime::Handle<Notices>> current;
    return current;
}

void Notices::Awake() {
    if (!instance()) instance() = Runtime::Handle<Notices>(this);
}

void Notices::Show(const std::string& text) {
    if (!instance()) Overlay::Device();
    if (auto* notices = instance().Get()) notices->ShowNotice(text);
}

void Notices::ShowNotice(const std::string& text) {
    if (auto* line = Text.Get()) line->text = text;
    if (auto* toast = Toast.Get()) toast->SetActive(true);
    // Without this the earlier timer would cut the new text short: a notice at 0 s and another at
    // 2 s would both go at 2.5 s, not at 4.5 s.
    StopCoroutine(hiding_);
    hiding_ = StartCoroutine(HideLater());
}

void Notices::HideNotice() {
    StopCoroutine(hiding_);
    hiding_ = 0;
    if (auto* toast = Toast.Get()) toast->SetActive(false);
}

Runtime::Routine Notices::HideLater() {
    co_await Runtime::WaitForSeconds(Seconds);
    // The routine is about to end, so its id is dropped before a later StopCoroutine could be
    // given it.
    hiding_ = 0;
    if (auto* toast = Toast.Get()) toast->SetActive(false);
}

Notices& Notices::Create(Runtime::Node& parent) {
    Runtime::Node& root = Kit::Fill(parent, "Notices");
    // Opaque, on the framed pop-up card: nothing below shows through its words. Takes no taps.
    auto toast = Kit::Image(root, "Toast", Kit::Art::PopUp, {{0, -740}, {940, 130}});
    auto line = Kit::Text(toast.node, "Text", "", {{}, {880, 110}}, {.size = Kit::Style().type.small});
    toast.node.SetActive(false);
    auto& notices = root.AddComponent<Notices>();
    notices.Toast = Runtime::Handle<Runtime::Node>(&toast.node);
    notices.Text = line;
    return notices;
}

}  // namespace Com::Zorvani::Pavrelo
