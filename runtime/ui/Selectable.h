#pragma once
#include <string>
#include <vector>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Event.h"

namespace Runtime {

class Graphic;
class Text;
class Node;

// A widget the player can tap.
class Selectable : public Behaviour {
public:
    bool interactable = true;
    bool IsInteractable() const;  // own flag and every enclosing group's
    virtual void OnPointerClick() {}
};

class Button : public Selectable {
public:
    Event<> onClick;
    void OnPointerClick() override;
};

class ToggleGroup;

class Toggle : public Selectable {
public:
    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);                   // notifies listeners when it changes
    void SetIsOnWithoutNotify(bool on);
    Node* graphic = nullptr;                 // shown while on
    ToggleGroup* group = nullptr;
    Event<bool> onValueChanged;
    void OnPointerClick() override;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    bool isOn_ = false;
};

// At most one toggle of the group is on (exactly one unless switching off is allowed).
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyOn(Toggle* t);
    bool AnyTogglesOn() const;
    const std::vector<Toggle*>& Toggles() const { return toggles_; }

private:
    std::vector<Toggle*> toggles_;
};

class InputField : public Selectable {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Pin };
    const std::string& GetText() const { return text_; }
    void SetText(std::string text);  // applies the limit and content rules; notifies on change
    int characterLimit = 0;          // 0: none (counted in characters, not bytes)
    ContentType contentType = ContentType::Standard;
    Text* textComponent = nullptr;
    Node* placeholder = nullptr;     // shown while empty
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSelect;

    bool IsFocused() const { return focused_; }
    void Focus();
    void Unfocus();                  // ends the edit
    void TypeText(const std::string& utf8);  // as if typed at the end
    void Backspace();
    void OnPointerClick() override { Focus(); }

protected:
    void OnDisable() override;
    void Update() override;

private:
    std::string Filter(const std::string& in) const;
    void Refresh();
    std::string text_;
    bool focused_ = false;
};

// The focused input field of this device, if any.
InputField* FocusedInput();

}  // namespace Runtime
