#pragma once
// The quick-match panel of the home screen: a mode step (Next) and a stake step (Play). Play
// checks the session with a profile fetch, then the session controller enters the stake's
// lobby and makes the contest room.
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "session/ProfileCheck.h"

namespace Com::Zorvani::Pavrelo {

class QuickMatch : public Runtime::Behaviour {
public:
    int BetAmt = 500;
    int difference = 500;
    float MinBetAmt = 500, MaxBetAmt = 50000;
    std::string tempPlus, tempMinus;

    Runtime::Handle<Runtime::Text> BetAmt_Txt, errorInsufficentAmount;
    Runtime::Handle<Runtime::Node> QuickMatchPanel, SelectGameMode, SelectBetMode;
    Runtime::Handle<Runtime::Button> Back_Btn, Next_Btn, Play_Btn, Plus_Coins, Minus_Coins, Add_Coins;
    // The home screen's play-online button and dimming backdrop, when it has them.
    Runtime::Handle<Runtime::Button> PlayOnlineButton;
    Runtime::Handle<Runtime::Node> BlackPanel;

    void Next();
    void Plus();
    void Minus();
    void Back();
    void Play();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void BalanceCheck();
    void StakeCheck();
    ProfileCheck profileCheck_;
};

}  // namespace Com::Zorvani::Pavrelo
