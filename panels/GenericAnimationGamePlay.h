#pragma once
// The match screen's shared pop animation for its pop-ups: pops a panel in or out and
// switches the screen's pop-up backdrop with it.
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"

namespace Com::Zorvani::Pavrelo {

class GenericAnimationGamePlay : public Runtime::Behaviour {
public:
    static Runtime::Handle<GenericAnimationGamePlay>& instance();

    // Mode 1 pops `panel` in and shows the backdrop, 0 pops it out and hides both after;
    // start it on this behaviour, which lives as long as the match screen.
    Runtime::Routine Animation(Runtime::Handle<Runtime::Node> panel, int mode);

    // Adds the behaviour to `hud` with a hidden backdrop as the last child of `hud`, so
    // pop-ups built after it show above it.
    static GenericAnimationGamePlay& Create(Runtime::Node& hud);

    Runtime::Handle<Runtime::Node> blackPanel;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(blackPanel)};
    }
    void Awake() override;
};

}  // namespace Com::Zorvani::Pavrelo
