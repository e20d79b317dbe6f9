#pragma once
#include <functional>
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

// The session-expired panel, shown when a reply says the sign-in is no longer valid (803).
// Its only way out is its button, which signs the player out: the account's sign-out
// (account/SessionSignOut.h), installed here, which loads "Login". The device's one panel is
// the overlay's (Overlay.h), above every scene's panels.
class LogoutUserPanelView : public Runtime::Behaviour {
public:
    // The first panel made (the overlay's), replaced only once that one no longer exists.
    static Runtime::Handle<LogoutUserPanelView>& instance();
    // What the button does.
    static std::function<void()>& signOut();

    // Shows the panel with the reply's message and arms its button.
    void RenderDetails(const std::string& msgDetails);
    // The same on the current instance (the overlay's, made when there is none yet).
    static void Show(const std::string& msgDetails);
    // The button: the installed sign-out.
    void LogOutButton();

    // Builds the panel (hidden) as the last child of `parent`; its nodes are named
    // "LogoutUser/logOutPanel/Card/{messageText,okButton}".
    static LogoutUserPanelView& Create(Runtime::Node& parent);

    Runtime::Handle<Runtime::Text> messageText;
    Runtime::Handle<Runtime::Button> okButton;
    Runtime::Handle<Runtime::Node> logOutPanel;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(messageText), LUDO_FIELD(okButton), LUDO_FIELD(logOutPanel)};
    }
    void Awake() override;
};

}  // namespace Com::Zorvani::Pavrelo
