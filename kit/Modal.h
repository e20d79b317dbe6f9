#pragma once
// One modal at a time: a panel opened over others hides every one of them that is not its
// own ancestor (drawn at alpha 0 and taking no taps, left active so that nothing they hold
// is reset), and they come back as the panels above them close. A panel's own sub-panels
// stand over it: opening one hides the panel's other content only when that content is a
// modal of its own (a catalogue under its chooser).
#include <vector>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"

namespace Runtime {
class CanvasGroup;
}

namespace Com::Zorvani::Pavrelo::Kit {

class ModalPanel : public Runtime::Behaviour {
public:
    // The modals of this device open now, the first opened first.
    static std::vector<Runtime::Handle<ModalPanel>>& Open();
    bool Covered() const { return covered_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void Arrange();
    void Cover(bool covered);
    Runtime::Handle<Runtime::CanvasGroup> cover_;
    bool covered_ = false;
};

// Makes `panel` a modal (idempotent).
void MakeModal(Runtime::Node& panel);

}  // namespace Com::Zorvani::Pavrelo::Kit
