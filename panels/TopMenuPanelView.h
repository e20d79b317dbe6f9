#pragma once
// The match screen's top menu: a bar that slides down when its tab is tapped, offers the
// exit menu with the quit confirmation and the information about exhausted moves, and
// slides back up by itself after `waitTime`.
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "panels/MoveExhaustedPanelView.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

class TopMenuPanelView : public Runtime::Behaviour {
public:
    enum class TopMenuState { Open = 0, Close = 1 };
    static Runtime::Handle<TopMenuPanelView>& instance();

    // Builds the menu as a child of `hud`; its exit button opens QuitPanel and its
    // information button moveExhaustedPanelView, both set by the caller.
    static TopMenuPanelView& Create(Runtime::Node& hud);

    // The top menu's pop: mode 1 in over 0.1 s, 0 out and hidden 0.3 s later; no backdrop.
    Runtime::Routine ZVAnimation(Runtime::Handle<Runtime::Node> panel, int mode);

    Runtime::Handle<Runtime::Node> TopBar, ExitPanel, QuitPanel;
    Runtime::Handle<Runtime::Button> topBarBtn, ExitPanelBtn, ClosePanelBtn, ExitBtn, moveExhaustedBtn;
    Runtime::Handle<MoveExhaustedPanelView> moveExhaustedPanelView;
    float waitTime = 4;
    TopMenuState topMenuState = TopMenuState::Close;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(TopBar), LUDO_FIELD(ExitPanel), LUDO_FIELD(QuitPanel), LUDO_FIELD(topBarBtn), LUDO_FIELD(ExitPanelBtn), LUDO_FIELD(ClosePanelBtn), LUDO_FIELD(ExitBtn), LUDO_FIELD(moveExhaustedBtn), LUDO_FIELD(moveExhaustedPanelView)};
    }
    void Awake() override;
    void Start() override;

private:
    Runtime::Routine CloseLater();
    void ToggleExitPanel();
};

}  // namespace Com::Zorvani::Pavrelo
