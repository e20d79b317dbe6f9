#pragma once
// The first-run tutorial: pages in order with next, skip and finish buttons. Once finished
// or skipped ("TutorialCompleted" is "true") it never shows again.
#include <vector>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

class Tutorial : public Runtime::Behaviour {
public:
    static constexpr const char* CompletedKey = "TutorialCompleted";
    static bool Completed();

    void Next();
    void Finish();
    void Skip();

    std::vector<Runtime::Handle<Runtime::Node>> Screens;  // page 0 first
    int index = 0;
    Runtime::Handle<Runtime::Button> Next_Btn, Skip_Btn, Finish_Btn;

protected:
    void Start() override;

private:
    void ShowPage(int page, bool shown);
    static void MarkCompleted();
};

}  // namespace Com::Zorvani::Pavrelo
