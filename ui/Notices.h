#pragma once
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Graphic.h"

namespace Com::Zorvani::Pavrelo {

// A short line near the foot of the screen for a moment, for what needs no answer ("This
// service is not available"). It takes no taps; a new notice replaces the one shown and
// starts its time again. The device's one is the overlay's (Overlay.h).
class Notices : public Runtime::Behaviour {
public:
    static constexpr float Seconds = 2.5f;

    static Runtime::Handle<Notices>& instance();
    // On the overlay (made when there is none yet).
    static void Show(const std::string& text);

    void ShowNotice(const std::string& text);
    void HideNotice();

    // Builds the notices (none shown) as the last child of `parent`; the line is
    // "Notices/Toast/Text".
    static Notices& Create(Runtime::Node& parent);

    Runtime::Handle<Runtime::Node> Toast;
    Runtime::Handle<Runtime::Text> Text;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override { return {LUDO_FIELD(Toast), LUDO_FIELD(Text)}; }
    void Awake() override;

private:
    Runtime::Routine HideLater();
    Runtime::RoutineId hiding_ = 0;
};

}  // namespace Com::Zorvani::Pavrelo
