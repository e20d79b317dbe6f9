#pragma once
// The hosted mode's timed exit button: locked, with a countdown ring, for the seconds the
// host grants after the user was verified; then it opens the quit confirmation. Built as a
// panel of its own so that the waiting lobby can show it too.
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

class BackBtnFunc : public Runtime::Behaviour {
public:
    static Runtime::Handle<BackBtnFunc>& instance();

    // Locked again, its ring full, until a countdown unlocks it.
    void Lock();
    // Counts `timerValue` seconds down in steps of 0.1 s, then unlocks the button.
    Runtime::Routine TimerFunction(float timerValue);

    // Builds the button (locked) as a child of `parent`, named "BackBtnFunc", opening `quitPanel`.
    static BackBtnFunc& Create(Runtime::Node& parent, Runtime::Vector2 position, Runtime::Node* quitPanel);

    Runtime::Handle<Runtime::Button> Back_Btn;
    Runtime::Handle<Runtime::Image> TimerImg;
    Runtime::Handle<Runtime::Node> Block_Img;
    Runtime::Handle<Runtime::Node> QuitPanel;
    float timer = 0;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
};

}  // namespace Com::Zorvani::Pavrelo
