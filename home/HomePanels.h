#pragma once
// The home screen's small panels: the login bonus, one reward pop-up and the blocked-user
// panel.
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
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

// One reward pop-up. Its done button hides the backdrop it shares with every pop-up (the
// first child of its container) and pops it out; a closed pop-up is then released.
class ClaimedReward : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Button> Done_Btn;
    Runtime::Handle<Runtime::Text> Amt_Txt;
    Runtime::Handle<Runtime::Node> Coins;
    Runtime::Handle<Runtime::Node> GamerCoins;

protected:
    void Awake() override;
    void Start() override;

private:
    Runtime::Routine Close();
    bool closing_ = false;
};

// The blocked-user panel: its only button pops it out and quits the app.
class BlockUser : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Button> BlockUserQuit;

protected:
    void Start() override;
};

}  // namespace Com::Zorvani::Pavrelo
