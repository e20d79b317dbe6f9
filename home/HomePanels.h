#pragma once
// The home screen's small panels: the login bonus and the blocked-user panel (the reward
// pop-ups are the overlay's, ui/RewardPopUps.h).
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

// The coins granted at a social sign-in; claiming only closes the panel.
class LoginBonusPanelView : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Text> loginBonusCoins;
    Runtime::Handle<Runtime::Button> claimNowBtn;

protected:
    void Awake() override;
};

// The blocked-user panel: its only button pops it out and quits the app.
class BlockUser : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Button> BlockUserQuit;

protected:
    void Start() override;
};

}  // namespace Com::Zorvani::Pavrelo
