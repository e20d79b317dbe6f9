#pragma once
// The information panel about exhausted moves, opened from the match's top menu: what a
// timed-out turn costs and when the lives run out.
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

class MoveExhaustedPanelView : public Runtime::Behaviour {
public:
    static constexpr const char* Title = "How lives work";
    static constexpr const char* InfoText =
        "Every turn has 15 seconds. When your time runs out, your move is played for you "
        "and you lose one of your five lives. Run out of time again with no lives left "
        "and you lose the match.";

    void EnableMoveExhaustedPanelView();

    // Builds the panel (hidden, at scale 0) as the last child of `parent`, over `backdrop`.
    static MoveExhaustedPanelView& Create(Runtime::Node& parent, Runtime::Handle<Runtime::Node> backdrop);

    Runtime::Handle<Runtime::Button> backBtn;
    Runtime::Handle<Runtime::Node> blackPanel;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(backBtn), LUDO_FIELD(blackPanel)};
    }
    void Start() override;

private:
    Runtime::Routine Pop(int mode);
};

}  // namespace Com::Zorvani::Pavrelo
