#pragma once
// The desktop's stand-in for the advertisement service: a panel of the game's own that
// stays for a few seconds with a skip button, then reports the advertisement completed
// (or skipped). Switched on by a deployment setting, so that every rewarded path can be
// played on the desktop.
#include <functional>
#include <memory>

#include "rewards/RewardedAds.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Event.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/core/Wiring.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

// Sits on an always-active node of the scene; its panel is the overlay's (ui/Overlay.h), hidden
// until an advertisement shows.
class StandInAdService : public Runtime::Behaviour, public RewardedAdService {
public:
    // The deployment setting's value that switches the stand-in on.
    static constexpr const char* SettingValue = "stand-in";

    float seconds = 5;  // how long an advertisement runs

    Runtime::Handle<Runtime::Node> AdPanel;
    Runtime::Handle<Runtime::Text> AdCountdown;
    Runtime::Handle<Runtime::Button> SkipAd_Btn;

    void Prepare(AdPlacement placement) override;
    void Show(AdPlacement placement, std::function<void(AdOutcome)> done) override;
    bool Showing() const { return bool(done_); }

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(AdPanel), LUDO_FIELD(AdCountdown), LUDO_FIELD(SkipAd_Btn)};
    }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Runtime::Routine Run();
    void End(AdOutcome outcome);
    std::unique_ptr<RewardedAdHookup> hookup_;
    std::function<void(AdOutcome)> done_;
    Runtime::RoutineId running_ = 0;
    Runtime::Event<>::Id skipListener_ = 0;
};

}  // namespace Com::Zorvani::Pavrelo
