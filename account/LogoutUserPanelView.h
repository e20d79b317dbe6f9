#pragma once
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

// The session-expired panel, shown when a reply says the sign-in is no longer valid (803).
// Its only way out is its button, which signs the player out and loads "Login".
class LogoutUserPanelView : public Runtime::Behaviour {
public:
    // The first panel made, replaced only once that one no longer exists.
    static Runtime::Handle<LogoutUserPanelView>& instance();

    // Shows the panel with the reply's message and arms its button.
    void RenderDetails(const std::string& msgDetails);
    // The same on the current instance, when there is one.
    static void Show(const std::string& msgDetails);
    // The button: clears every stored token and the one in memory; with a sign-in screen
    // active also tells it to sign out and marks the sign-out, so the loader opens on the
    // sign-in view. Then asks for the scene "Login".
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
