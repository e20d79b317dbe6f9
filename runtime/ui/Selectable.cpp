/*
 * Implements the behaviour of buttons, toggles with their groups, and text input fields. Clicks
 * arrive through OnPointerClick; a toggle then goes through SetIsOn, which asks its group for
 * permission and has it switch the others off. Field text changes through SetText or Backspace,
 * which update the display before raising onValueChanged. At most one field per device holds the
 * keyboard: Focus and Unfocus keep its own flag and the shared handle in step and tell Input when
 * text entry is wanted.
 */
#include "runtime/ui/Selectable.h"

#include <algorithm>
#include <cctype>

#include "runtime/core/DeviceState.h"
#include "runtime/core/Node.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Graphic.h"

namespace Runtime {

namespace {
DeviceValue<Handle<InputField>> focused;  // the device's input field with the keyboard

// Number of UTF-8 characters (code points) in a text.
std::size_t CharCount(const std::string& s) {
    // Continuation bytes have the form 10xxxxxx and are not counted: "é" is the two bytes C3 A9
    // and counts as one.
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string TruncateChars(const std::string& s, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Cuts at the first byte of the character after the limit, so none is split: "aéb" with
        // limit 2 stops at byte 3 and gives "aé".
        if ((s[i] & 0xC0) != 0x80 && count++ == limit) return s.substr(0, i);
    }
    return s;
}
}  // namespace

bool Selectable::IsInteractable() const { return interactable && GroupInteractable(node()); }

void Button::OnPointerClick() {
    if (IsInteractable()) onClick.Invoke();
}

// --- toggles ----------------------------------------------------------------------------

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    if (graphic) graphic->SetActive(on);
}

void Toggle::SetIsOn(bool on) {
    if (isOn_ == on) return;
    if (!on && group && !group->allowSwitchOff) {
        // The last toggle on in a strict group stays on.
        bool othersOn = std::any_of(group->Toggles().begin(), group->Toggles().end(),
                                    [this](Toggle* t) { return t != this && t->IsOn(); });
        if (!othersOn) return;
    }
    // The order matters to listeners: this toggle is already on when the others are switched off
    // and raise their events, and its own event comes last.
    SetIsOnWithoutNotify(on);
    if (on && group) group->NotifyOn(this);
    onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick() {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    // Runs at each enabling, so Register ignores duplicates. Toggles leave the group on
    // destruction, not on disabling: a disabled toggle that is on still counts as on.
    if (group) group->Register(this);
    if (graphic) graphic->SetActive(isOn_);
}

void Toggle::OnDestroy() {
    if (group) group->Unregister(this);
}

void ToggleGroup::Register(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) { std::erase(toggles_, t); }

void ToggleGroup::NotifyOn(Toggle* on) {
    for (Toggle* t : toggles_)
        if (t != on && t->IsOn()) {
            t->SetIsOnWithoutNotify(false);
            t->onValueChanged.Invoke(false);
        }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->IsOn(); });
}

// --- input fields -------------------------------------------------------------------------

InputField* FocusedInput() { return focused.Get(); }

std::string InputField::Filter(const std::string& in) const {
    std::string out;
    for (char c : in) {
        // std::isdigit and std::isalnum need a non-negative value, and bytes of UTF-8 text can be
        // negative as char.
        unsigned char u = static_cast<unsigned char>(c);
        switch (contentType) {
            case ContentType::IntegerNumber:
            case ContentType::Pin:
                // A minus sign is kept only ahead of the accepted characters: "5-3" becomes "53",
                // while "a-5" becomes "-5" because the letter was dropped.
                if (std::isdigit(u) || (c == '-' && contentType == ContentType::IntegerNumber && out.empty())) out += c;
                break;
            case ContentType::DecimalNumber:
                if (std::isdigit(u) || c == '.' || (c == '-' && out.empty())) out += c;
                break;
            case ContentType::Alphanumeric:
                if (std::isalnum(u)) out += c;
                break;
            default:
                if (c != '\n' && c != '\r') out += c;
        }
    }
    // The limit counts characters, not bytes; zero or less means no limit.
    if (characterLimit > 0 && CharCount(out) > static_cast<std::size_t>(characterLimit))
        out = TruncateChars(out, static_cast<std::size_t>(characterLimit));
    return out;
}

void InputField::SetText(std::string text) {
    std::string filtered = Filter(text);
    // Compared after filtering, so rejected input raises no event: with limit 4 and "1234" in the
    // field, typing "5" changes nothing.
    if (filtered == text_) return;
    text_ = std::move(filtered);
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::Refresh() {
    if (textComponent) textComponent->text = text_;
    if (placeholder) placeholder->SetActive(text_.empty());
}

void InputField::Focus() {
    if (!IsInteractable() || focused_) return;
    // The previous field finishes first, so its onEndEdit runs before this field's onSelect, and
    // the text input switch goes off and then on again.
    if (InputField* other = focused.Get(); other && other != this) other->Unfocus();
    focused_ = true;
    focused = this;
    Input::NotifyTextFocus(true);
    onSelect.Invoke(text_);
}

void InputField::Unfocus() {
    if (!focused_) return;
    // Cleared before onEndEdit is raised, so a listener that calls Unfocus again returns at once
    // and the event isn't repeated.
    focused_ = false;
    if (focused.Get() == this) {
        focused.Reset();
        Input::NotifyTextFocus(false);
    }
    onEndEdit.Invoke(text_);
}

void InputField::TypeText(const std::string& utf8) { SetText(text_ + utf8); }

void InputField::Backspace() {
    if (text_.empty()) return;
    // Steps back from the last byte to the start of its character: in "aé" it goes from 2 to 1 and
    // leaves "a".
    std::size_t i = text_.size() - 1;
    while (i > 0 && (text_[i] & 0xC0) == 0x80) --i;  // whole UTF-8 character
    std::string t = text_.substr(0, i);
    text_.swap(t);
    Refresh();
    onValueChanged.Invoke(text_);
}

// A field that is disabled gives up the keyboard and ends its edit, raising onEndEdit.
void InputField::OnDisable() { Unfocus(); }

// text_ is the authority: changes made directly to the text component or the placeholder are
// overwritten here.
void InputField::Update() {
    if (placeholder && placeholder->ActiveSelf() != text_.empty()) placeholder->SetActive(text_.empty());
    if (textComponent && textComponent->text != text_) textComponent->text = text_;
}

}  // namespace Runtime
