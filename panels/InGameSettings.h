#pragma once
// The back button of the match screen's settings panel: hides the match controller's
// BlackPanel and shrinks the panel to nothing, where it stays (visible, at scale 0) until
// the settings button pops it in again. Sits on the settings panel itself.
#include "runtime/core/Behaviour.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

class InGameSettings : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Button> SettingsBack_Btn;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(SettingsBack_Btn)};
    }
    void Start() override;
};

}  // namespace Com::Zorvani::Pavrelo
