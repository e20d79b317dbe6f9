#pragma once
// The disconnection panel: a header, an explanatory text, a button that tries the connection
// again and one that closes the app.
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

class NetworkConnection : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Node> panel;      // what shows and hides (NetworkErrorPanel)
    Runtime::Handle<Runtime::Node> BlackPanel;
    Runtime::Handle<Runtime::Text> headerText;
    Runtime::Handle<Runtime::Node> midTextObject;
    Runtime::Handle<Runtime::Node> midPanel;
    Runtime::Handle<Runtime::Button> homeBtn;
    Runtime::Handle<Runtime::Button> retryBtn;  // the monitor's retry, beside the close button


    // Shows the panel (popping in when it is not at full size) and its backdrop with `header`,
    // and arms the button that quits.
    void EnableDisconnection(const std::string& header);
    // After the current frame: shown and scaled to 1 over 0.5 s (ease out bounce).
    void PopIn();
    // After the current frame: scaled to 0 over 0.2 s, hidden 0.3 s later.
    void PopOut();
    bool IsShown() const { return panel && panel->ActiveInHierarchy(); }

private:
    bool armed_ = false;
};

}  // namespace Com::Zorvani::Pavrelo
