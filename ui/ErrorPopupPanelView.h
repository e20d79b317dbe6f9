#pragma once
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

// The error pop-up every screen uses for a refused reply: a message under a header and an
// OK button that closes it. There is no queue: a second message replaces the first. The
// device's one pop-up is the overlay's (Overlay.h), above every scene's panels.
class ErrorPopupPanelView : public Runtime::Behaviour {
public:
    // The first pop-up made (the overlay's), replaced only once that one no longer exists.
    static Runtime::Handle<ErrorPopupPanelView>& instance();

    void ShowErrorPopup(const std::string& response, const std::string& header);
    // The same on the current instance (the overlay's, made when there is none yet).
    static void Show(const std::string& response, const std::string& header);

    // Builds the pop-up (hidden) as the last child of `parent`; its nodes are named
    // "ErrorPopup/errorPanel/Card/{errorHeader,errorText,okBtn}".
    static ErrorPopupPanelView& Create(Runtime::Node& parent);

    Runtime::Handle<Runtime::Node> errorPanel;
    Runtime::Handle<Runtime::Text> errorHeader;
    Runtime::Handle<Runtime::Text> errorText;
    Runtime::Handle<Runtime::Button> okBtn;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(errorPanel), LUDO_FIELD(errorHeader), LUDO_FIELD(errorText), LUDO_FIELD(okBtn)};
    }
    void Awake() override;
    void Start() override;
};

}  // namespace Com::Zorvani::Pavrelo
