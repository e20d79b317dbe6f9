#pragma once
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Event.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

// The update panel over the loading view: the published and the installed version, the
// update-now button (opens the store link) and, unless the update is forced, a later button.
class AppUpgradeView : public Runtime::Behaviour {
public:
    // Raised when the player postpones the update. Device-scoped.
    static Runtime::Event<>& onUpdateLater();

    // Fills and arms the panel.
    void renderAppUpgarede(bool isForceUpgrade, const std::string& NewVersion, const std::string& OldVersion);
    void OnUpdateNow();
    void OnUpdateLaterClick();

    Runtime::Handle<Runtime::Button> updateNowBtn;
    Runtime::Handle<Runtime::Button> updateLaterBtn;
    Runtime::Handle<Runtime::Text> NewVersionTxt;
    Runtime::Handle<Runtime::Text> OldVersionTxt;

protected:
    void Awake() override;
};

}  // namespace Com::Zorvani::Pavrelo
