#pragma once
// The look of a two-state switch: the handle slides to the other side and the pictures and
// captions follow the toggle on the same object.
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Event.h"
#include "runtime/core/Math.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

class Toggle_Script : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Node> uiHandle;  // the handle's rectangle
    Runtime::Handle<Runtime::Node> Handle;
    Runtime::Handle<Runtime::Image> UIHandle;
    Runtime::Handle<Runtime::Image> BG;
    Runtime::Handle<Runtime::Node> OnText, OffText;
    std::string BG_On, BG_Off, Handle_On, Handle_Off;  // sprite paths
    Runtime::Vector2 HandlePos;                      // where the handle sat when created

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Apply(bool on);
    Runtime::Handle<Runtime::Toggle> toggle_;
    Runtime::Event<bool>::Id listener_ = 0;
};

}  // namespace Com::Zorvani::Pavrelo
