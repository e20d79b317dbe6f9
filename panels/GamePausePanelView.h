#pragma once
// The small panels of the match screen that interrupt play: the start-of-match panel that
// makes the match active, the pause panel counting down the opponent's absence allowance,
// the abandon panel and the quit confirmation.
#include <functional>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

// Covers the board for 5 s when the match screen opens; the match becomes active at 5.2 s.
class AppMinimisePanelView : public Runtime::Behaviour {
public:
    static constexpr float ActiveAfter = 5.2f, OpenFor = 5;
    void EnableAppMinisePanel();
    void Close();  // hidden at once (the pause panel takes its place)
    Runtime::Handle<Runtime::Node> blackPanel;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(blackPanel)};
    }

private:
    Runtime::Routine PopIn();
    Runtime::Routine PopOut();
};

class GamePausePanelView : public Runtime::Behaviour {
public:
    void StartPauseTimer();
    void UpdatePauseTimer(float seconds);
    void DisablePauseTimer();
    Runtime::Handle<Runtime::Node> blackPanel;
    Runtime::Handle<Runtime::Text> timerText;
    Runtime::Handle<AppMinimisePanelView> minimiseAppPanel;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(blackPanel), LUDO_FIELD(timerText), LUDO_FIELD(minimiseAppPanel)};
    }

private:
    Runtime::Routine PopIn();
    Runtime::Routine PopOut();
};

class GameAbandonPanelView : public Runtime::Behaviour {
public:
    void EnableGameAbandonPanel();
    Runtime::Handle<Runtime::Node> blackPanel;
    Runtime::Handle<GamePausePanelView> pausePanel;
    Runtime::Handle<Runtime::Button> okBtn;
    Runtime::Handle<AppMinimisePanelView> appPausePanelView;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(blackPanel), LUDO_FIELD(pausePanel), LUDO_FIELD(okBtn), LUDO_FIELD(appPausePanelView)};
    }
    void Start() override;

private:
    Runtime::Routine PopIn();
    Runtime::Routine PopOut();
};

class GameQuitPanelView : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Button> YesQuit_Btn, NoQuit_Btn;
    Runtime::Handle<Runtime::Node> blackPanel;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(YesQuit_Btn), LUDO_FIELD(NoQuit_Btn), LUDO_FIELD(blackPanel)};
    }
    void Start() override;
};

}  // namespace Com::Zorvani::Pavrelo
