#pragma once
// The hub of "HomeScene": the scene objects the home's buttons and the other home panels
// reach, the pop and slide animations every home panel uses, play online, the spin tap,
// add coins and the reward pop-up.
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/DeviceState.h"
#include "wirerecords/SpinRecords.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

// What the home needs of the spin wheel: the wheel takes the whole state reply. The
// wheel's own behaviour implements it.
class SpinWheelView {
public:
    virtual ~SpinWheelView() = default;
    virtual void renderSpinWheelData(std::shared_ptr<SpinWheelModel> spinData) = 0;
};

class HomeScript : public Runtime::Behaviour {
public:
    // The most recently created home script of this device.
    static inline Runtime::DeviceValue<Runtime::Handle<HomeScript>> HS;

    // The panel animations of ui/PanelAnimation.h. Mode 1 pops `panel` in (visible, scale to
    // 1 over 0.5 s, bouncing), 0 pops it out (scale to 0 over 0.2 s, 0.3 s later hidden).
    static Runtime::Routine Animation(Runtime::Handle<Runtime::Node> panel, int Mode);
    // Mode 0 slides `panel` in (visible, local x to 0), 1 out to the right (x 1200), 2 out
    // to the left (x -1200); it stays visible off screen.
    static Runtime::Routine AnimationTwo(Runtime::Handle<Runtime::Node> panel, int Mode);
    // With no token in memory, takes the stored sign-in (Facebook, guest, then Gmail).
    static void RestoreStoredSignIn();
    // Runs Animation (on the overlay).
    void Pop(Runtime::Node* panel, int Mode);

    // Closes the profile panel: its sheet slides down, the card pops out.
    void UserProfileBack();
    // A reward pop-up for `Amt` coins (type 0) or Dizud Eroz (type 1), on the overlay
    // (ui/RewardPopUps.h).
    void GenerateWinPopUp(const std::string& Amt, int type);
    // Fetches the spin wheel's state and opens the wheel.
    void OnSpinWheelTap();
    void OnSpinResponse(std::shared_ptr<SpinWheelModel> spinData);
    // Opens the free-coins panel.
    void OnAddCoinButton();
    // The play-online button's handler.
    void OnPlayOnline();

    // Scene objects, set by the scene builder.
    Runtime::Handle<Runtime::Node> BlackPanel;         // published as the scene's backdrop
    Runtime::Handle<Runtime::Node> QuickMatchPanel;   // taken from GameConstants::Current().QuickPanel when unset
    Runtime::Handle<Runtime::Node> PrivateRoomPanel;  // taken from GameConstants::Current().FriendsPanel when unset
    Runtime::Handle<Runtime::Button> PlayOnline_Btn;
    Runtime::Handle<Runtime::Behaviour> spinWheel;    // a SpinWheelView
    Runtime::Handle<Runtime::Node> spinWheelPanel;
    Runtime::Handle<Runtime::Node> FreeCoinPanel;
    Runtime::Handle<Runtime::Node> UserProfilePanel;  // child 0: the card; child 1: the sheet over it
    Runtime::Handle<Runtime::Node> LeaveGamePanel;
    Runtime::Handle<Runtime::Node> BlockUserPanel;
    Runtime::Handle<Runtime::Text> BlockUserText;
    Runtime::Handle<Runtime::Node> WinPopUpClones;    // the overlay's; child 0: the backdrop every pop-up shares
    // Makes one reward pop-up (its root carries a ClaimedReward), at scale 0; given to the overlay.
    std::function<std::unique_ptr<Runtime::Node>()> WinPopUp;
    // Panels only the scene's buttons open.
    Runtime::Handle<Runtime::Node> SettingPanel;
    Runtime::Handle<Runtime::Node> LeaderBoardPanel;
    Runtime::Handle<Runtime::Node> RedeemPanel;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Runtime::Routine ProfileBack();
    bool waitingForQuickPanel_ = false;
    bool quickPanelSeen_ = false;
};

}  // namespace Com::Zorvani::Pavrelo
