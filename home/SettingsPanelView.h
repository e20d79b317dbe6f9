#pragma once
// The settings panel's links: terms, privacy (system browser) and support (mail client).
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

class SettingsPanelView : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Button> privacyPolicyBtn, supportBtn, termsnConditionsBtn;

    // The addresses the buttons open, from the deployment's settings.
    static std::string urlTermsnConditions();
    static std::string urlPrivacy();
    // A new message to the support address with the subject "LudoQuorra"; empty without an address.
    static std::string SupportMail();

    void OnTerms();
    void OnPrivacy();
    void OnSupport();

protected:
    void Start() override;
};

}  // namespace Com::Zorvani::Pavrelo
