/*
 * Wires the back button to a pop-out of this panel; the black panel is looked up at each tap, and
 * without a game controller a null one is passed.
 */
#include "panels/InGameSettings.h"

#include "engine/GameController.h"
#include "runtime/ui/PopAnimation.h"

namespace Com::Zorvani::Pavrelo {

void InGameSettings::Start() {
    SettingsBack_Btn->onClick.AddListener([this] {
        Runtime::Node* blackPanel = GameController::GC ? GameController::GC->BlackPanel : nullptr;
        StartCoroutine(Runtime::Pop(Runtime::Handle<Runtime::Node>(&node()), 0, Runtime::PopStyles::Controller,
                                    Runtime::Handle<Runtime::Node>(blackPanel)));
    });
}

}  // namespace Com::Zorvani::Pavrelo
