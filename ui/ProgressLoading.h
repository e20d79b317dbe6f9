#pragma once
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"

namespace Com::Zorvani::Pavrelo {

// The full-screen busy overlay shown while a backend call runs. It blocks taps on what lies
// beneath and has no time-out: whoever shows it hides it again (every backend call ends, so
// a caller always can). The device's one loader is the overlay's (Overlay.h).
class ProgressLoading : public Runtime::Behaviour {
public:
    // The most recently created loader of this device.
    static Runtime::Handle<ProgressLoading>& instance();

    // Both do nothing once the loader's object no longer exists.
    void ShowProgressLoader();
    void HideProgressLoader();
    // The same on the current instance (Show makes the overlay when there is none yet).
    static void Show();
    static void Hide();

    // Makes a loader with its overlay (hidden) as the last child of `parent`.
    static ProgressLoading& Create(Runtime::Node& parent);

    Runtime::Handle<Runtime::Node> loaderPanel;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(loaderPanel)};
    }
    void Awake() override;
};

}  // namespace Com::Zorvani::Pavrelo
