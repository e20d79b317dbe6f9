#pragma once
// The spin wheel: it lands on the segment the server chose, shows the prize and credits it
// through UIManager.UpdateScore; a free spin's prize can be doubled after an advertisement,
// and when the free spins are used up each spin is unlocked by one.
#include <memory>
#include <vector>

#include "home/HomeScript.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Event.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/core/Wiring.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "wirerecords/SpinRecords.h"

namespace Com::Zorvani::Pavrelo {

// Sits on the wheel itself, whose rotation about z it animates.
class SpinWheel : public Runtime::Behaviour, public SpinWheelView {
public:
    enum class SpinType { FreeSpin = 0, AdSpin = 1 };

    static inline Runtime::DeviceValue<Runtime::Handle<SpinWheel>> sw;

    // A reply with code 200 fills the wheel; 803 shows the session-expired panel; any other
    // code changes nothing.
    void renderSpinWheelData(std::shared_ptr<SpinWheelModel> spinData) override;
    void SetSpinWheelButton(const SpinWheelModel& spinData);
    void CheckSpinStatus();
    // The spin button.
    void OnSpinPressed();
    // After a completed advertisement: unlocks an ad spin, or doubles a free spin's prize.
    void EnableSpin();
    // The wheel's back button, and the congratulation pop-up's close button.
    void CloseWheel();
    void ClosePopUp();

    // Whether the last reply gave a segment the wheel can land on.
    bool HasValidSegment() const { return validSegment_; }
    bool Spinning() const { return spinning_; }

    int WinningNumber = 0;
    int free_Spin_Count = 0;
    int ads_Spin_Count = 0;
    SpinType spinType = SpinType::FreeSpin;

    std::vector<Runtime::Handle<Runtime::Text>> rewardsSpinWheel;  // segment 1 first
    Runtime::Handle<Runtime::Button> SpinStart, SpinWheel_Back_Btn, PopUpBack_Btn;
    Runtime::Handle<Runtime::Node> SpinWheelPanel, SpinPopUp, Ad_SpinWheelPanel, BlackPanel;
    Runtime::Handle<Runtime::Text> WinCoinAmt;
    Runtime::Handle<Runtime::Node> WatchAdBtn, WatchAdTxtPanel;
    Runtime::Handle<Runtime::Node> ShowAd_Txt, ShowNull_Txt;
    Runtime::Handle<Runtime::Text> free_Spin_Count_txt, ads_Spin_Count_txt;
    Runtime::Handle<Runtime::Button> AdWatchButton;  // the advertisement-spin panel's watch button

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(SpinStart), LUDO_FIELD(SpinWheel_Back_Btn), LUDO_FIELD(SpinWheelPanel),
                LUDO_FIELD(SpinPopUp), LUDO_FIELD(Ad_SpinWheelPanel), LUDO_FIELD(BlackPanel), LUDO_FIELD(WinCoinAmt),
                LUDO_FIELD(WatchAdBtn), LUDO_FIELD(WatchAdTxtPanel), LUDO_FIELD(ShowAd_Txt),
                LUDO_FIELD(ShowNull_Txt), LUDO_FIELD(free_Spin_Count_txt), LUDO_FIELD(ads_Spin_Count_txt)};
    }
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    Runtime::Routine Spin();
    void Pop(const Runtime::Handle<Runtime::Node>& panel, int mode);
    bool validSegment_ = false;
    bool spinning_ = false;
};

// The congratulation pop-up shown after a spin.
class SpinWheelCongoPanel : public Runtime::Behaviour {
public:
    static inline Runtime::DeviceValue<Runtime::Handle<SpinWheelCongoPanel>> instance;
    static Runtime::Event<>& onRewardedAdShow();
    static Runtime::Event<>& onEnableLoad();

    Runtime::Handle<Runtime::Button> PopUpBack_Btn, watchAdsBtn;
    Runtime::Handle<Runtime::Node> SpinPopUp, SpinWheelPanel;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(watchAdsBtn), LUDO_FIELD(SpinPopUp), LUDO_FIELD(SpinWheelPanel)};
    }
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

// The panel that offers an advertisement for a spin, or tells that no spin is left.
class AdSpin : public Runtime::Behaviour {
public:
    static inline Runtime::DeviceValue<Runtime::Handle<AdSpin>> adspin;
    static Runtime::Event<>& onSpinRewardedAdShow();
    static Runtime::Event<>& onReEnableLoad();  // never raised

    Runtime::Handle<Runtime::Button> WatchAds_Btn, AdBack_Btn;
    Runtime::Handle<Runtime::Node> WatchAdPanel, AdBlackPanel;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(WatchAds_Btn), LUDO_FIELD(AdBack_Btn), LUDO_FIELD(WatchAdPanel), LUDO_FIELD(AdBlackPanel)};
    }
    void Awake() override;
    void Start() override;
};

}  // namespace Com::Zorvani::Pavrelo
