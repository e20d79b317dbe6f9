#pragma once
// The refer-and-earn panel: the player's own referral code and its share, the entry of a
// friend's ten-character code for the referral bonus, and for guests a sign-in prompt.
#include <functional>
#include <memory>
#include <string>

#include "wirerecords/SpinRecords.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

// The confirmation of an accepted code: the bonus, and a back button that hides it.
class InviteCodePanelView : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Text> coins;
    Runtime::Handle<Runtime::Button> inviteBackButton;
    void renderCoins(const std::string& response);
};

class ReferAndEarnView : public Runtime::Behaviour {
public:
    static constexpr std::size_t CodeLength = 10;
    static constexpr const char* WrongLength = "Please enter 10 characters code";
    static constexpr const char* RefusedTitle = "INVALID RAF CODE";

    Runtime::Handle<Runtime::Node> rafPanel, enterRAFPanel, rafLoginPanel;
    Runtime::Handle<Runtime::Text> rafCode, rafError;
    Runtime::Handle<Runtime::InputField> rafInputField;
    Runtime::Handle<Runtime::Button> shareButton, enterReferalButton, enterReferalBackButton, backButton,
        confirmReferCodeButton, rafLoginBackButton, gmailLoginButton, facebookLoginButton;
    std::function<std::unique_ptr<Runtime::Node>()> inviteCodeSubmitted;  // the confirmation template
    Runtime::Handle<Runtime::Node> inviteCodeContent;
    // Hides the panel (the scene decides how).
    std::function<void()> hidePanel;

    std::string subject = "Ludo Quorra";
    std::string body = "Hi I am Playing Ludo Quorra Come Join me using my code ";
    std::string bodyWithoutCode = "Hi I am Playing Ludo Quorra Come Join me";
    // The code line until the profile has brought the code.
    static constexpr const char* NoCodeYet = "-";

    void OnCodeChanged(const std::string& code);
    void OnEnterCode();
    void OnEnterCodeBack();
    void OnConfirm();
    void OnShare();
    void OnReferralReply(std::shared_ptr<RAFModel> reply);

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(rafPanel),          LUDO_FIELD(enterRAFPanel),
                LUDO_FIELD(rafLoginPanel),     LUDO_FIELD(rafCode),
                LUDO_FIELD(rafError),          LUDO_FIELD(rafInputField),
                LUDO_FIELD(inviteCodeContent), LUDO_FIELD(confirmReferCodeButton)};
    }
    void Start() override;
    void OnEnable() override;

private:
    bool sending_ = false;  // one code at a time
};

}  // namespace Com::Zorvani::Pavrelo
