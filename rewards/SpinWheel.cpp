#include "rewards/SpinWheel.h"

#include <cmath>
#include <string>

#include "home/UIManager.h"
#include "rewards/RewardButtons.h"
#include "runtime/core/DeviceState.h"
#include "runtime/platform/Log.h"
#include "runtime/tweens/TweenManager.h"
#include "ui/LogoutUserPanelView.h"
#include "ui/PanelAnimation.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Handle;
using Runtime::Node;
using namespace RewardUi;

namespace {
constexpr int kSegments = 8;  // 45 degrees each
constexpr int kOpaque = 255, kDimmedWatch = 100, kDimmedSpin = 120;

// Pops run on the overlay, so a panel that hides itself on the way out still finishes.
void PopOn(Runtime::Behaviour&, const Handle<Node>& panel, int mode) { PanelAnimation::Pop(panel.Get(), mode); }
}  // namespace

void SpinWheel::Awake() { sw = Handle<SpinWheel>(this); }

void SpinWheel::Start() {
    if (auto* b = SpinStart.Get()) b->onClick.AddListener([this] { OnSpinPressed(); });
    if (auto* b = SpinWheel_Back_Btn.Get()) b->onClick.AddListener([this] { CloseWheel(); });
    if (auto* b = PopUpBack_Btn.Get()) b->onClick.AddListener([this] { ClosePopUp(); });
}

void SpinWheel::Pop(const Handle<Node>& panel, int mode) { PopOn(*this, panel, mode); }

void SpinWheel::renderSpinWheelData(std::shared_ptr<SpinWheelModel> spinData) {
    if (!spinData) return;
    if (spinData->response_code == 803) {
        LogoutUserPanelView::Show(spinData->message.value_or(""));
        return;
    }
    // A reply turned away here leaves the previous counts, winning number and segment flag in
    // force.
    if (spinData->response_code != 200 || !spinData->response) return;
    const SpinValues& values = *spinData->response;
    // Done before the segment check below, which can switch the button off again whatever showSpin
    // says.
    SetSpinWheelButton(*spinData);
    // A list longer than the wheel fills the labels there are; the rest is not shown.
    const std::vector<int> spin = values.spin.value_or(std::vector<int>{});
    const std::size_t filled = std::min(spin.size(), rewardsSpinWheel.size());
    for (std::size_t i = 0; i < filled; ++i) Write(rewardsSpinWheel[i], std::to_string(spin[i]));
    WinningNumber = values.winningNumber;
    free_Spin_Count = values.free_spin_left;
    ads_Spin_Count = values.ads_spin_left;
    if (free_Spin_Count >= 0) Write(free_Spin_Count_txt, std::to_string(free_Spin_Count));
    Write(ads_Spin_Count_txt, std::to_string(ads_Spin_Count));
    // The wheel can only land on a segment that shows a prize from this reply; otherwise
    // it cannot spin, and its back button still closes it.
    validSegment_ = WinningNumber >= 1 && WinningNumber <= kSegments && std::size_t(WinningNumber) <= filled;
    // With 5 prizes received, winning number 6 is refused although the wheel has 8 segments, and
    // so is 0.
    if (!validSegment_) {
        Runtime::Log::Error("SpinWheel :: renderSpinWheelData :: no segment " + std::to_string(WinningNumber) +
                            " among " + std::to_string(filled) + " prizes");
        SetInteractable(SpinStart, false);
    }
}

void SpinWheel::SetSpinWheelButton(const SpinWheelModel& spinData) {
    SetInteractable(SpinStart, spinData.response && spinData.response->showSpin);
}

// Each time the wheel becomes visible. No spin runs then, so its back button works.
void SpinWheel::OnEnable() {
    // A spin cut short would otherwise leave this true, and OnSpinPressed would ignore later
    // presses.
    spinning_ = false;
    SetInteractable(SpinWheel_Back_Btn, true);
    Show(ShowAd_Txt, true);
    Show(ShowNull_Txt, false);
    CheckSpinStatus();
    if (WatchAdBtn && !WatchAdBtn->ActiveSelf()) {
        Show(WatchAdBtn, true);
        Show(WatchAdTxtPanel, true);
    }
}

// Free spins come first: 1 free and 2 ad spins give a free spin, 0 and 2 open the advertisement
// panel, and 0 and 0 open the same panel with its other text and, 0.3 seconds later, a dimmed
// watch button. In that last case spinType keeps its earlier value. The counts are read as they
// stand, so they must be updated before the call.
void SpinWheel::CheckSpinStatus() {
    if (free_Spin_Count > 0) {
        spinType = SpinType::FreeSpin;
        SetInteractable(SpinWheel_Back_Btn, true);
        node().rect.rotationZ = 0;
        if (Runtime::Text* label = LabelOf(SpinStart.Get())) label->color = Runtime::Color::White();
    } else if (ads_Spin_Count > 0) {
        spinType = SpinType::AdSpin;
        Show(ShowAd_Txt, true);
        Show(ShowNull_Txt, false);
        SetButton(AdWatchButton, true, kOpaque);
        Write(ads_Spin_Count_txt, "Your " + std::to_string(ads_Spin_Count) + " ads spin Left.");
        Show(BlackPanel, true);
        if (Runtime::Text* label = LabelOf(SpinStart.Get())) label->color = Runtime::Color::White();
        Pop(Ad_SpinWheelPanel, 1);
    } else {
        Show(ShowAd_Txt, false);
        Show(ShowNull_Txt, true);
        Show(BlackPanel, true);
        Pop(Ad_SpinWheelPanel, 1);
        Invoke("DisableWatch", [this] { SetButton(AdWatchButton, false, kDimmedWatch); }, 0.3f);
    }
}

void SpinWheel::OnSpinPressed() {
    if (spinning_ || !SpinStart || !SpinStart->interactable) return;
    SetButton(SpinStart, false, kDimmedSpin);
    SetInteractable(SpinWheel_Back_Btn, false);
    StartCoroutine(Spin());
}

Runtime::Routine SpinWheel::Spin() {
    if (!validSegment_) {
        // Nothing to land on: leave the wheel as it was, usable.
        SetButton(SpinStart, false, kDimmedSpin);
        SetInteractable(SpinWheel_Back_Btn, true);
        co_return;
    }
    spinning_ = true;
    const float winningAngle = float(WinningNumber) * 45.f - 23.f;
    const float target = 360.f - winningAngle + 3600.f;
    Runtime::Tween::Rotate(node(), -target, 3.f).SetEase(Runtime::Ease::InOutSine);
    co_await Runtime::WaitForSeconds(3.f);
    co_await Runtime::WaitForSeconds(1.f);
    // The next spin turns from where this one stopped.
    node().rect.rotationZ = std::fmod(winningAngle, 360.f);
    const std::size_t label = std::size_t(WinningNumber - 1);
    Write(WinCoinAmt, label < rewardsSpinWheel.size() ? Read(rewardsSpinWheel[label]) : "0");
    std::string isAds = "false";
    // The prize covers the wheel: the wheel's dimming goes under it, taking the taps.
    Show(BlackPanel, true);
    if (spinType == SpinType::AdSpin) {
        // An ad spin's prize cannot be doubled.
        Show(WatchAdBtn, false);
        Show(WatchAdTxtPanel, false);
        Pop(SpinPopUp, 1);
        --ads_Spin_Count;
        Write(ads_Spin_Count_txt, "Your " + std::to_string(ads_Spin_Count) + " ads spin left.");
        isAds = "true";
    } else {
        Pop(SpinPopUp, 1);
        if (free_Spin_Count > 0) --free_Spin_Count;
        Write(free_Spin_Count_txt, std::to_string(free_Spin_Count));
    }
    int prize = 0;
    try {
        prize = std::stoi(Read(WinCoinAmt));
    } catch (const std::exception&) {
        Runtime::Log::Error("SpinWheel :: Spin :: the prize is not a number: " + Read(WinCoinAmt));
    }
    UIManager::Instance().UpdateScore(prize, isAds, "false", 1);
    spinning_ = false;
    // The spin button stays locked: a spin is paid once, and the next one is unlocked by an
    // advertisement (EnableSpin) or comes with the next opening of the wheel.
}

void SpinWheel::EnableSpin() {
    if (spinType == SpinType::AdSpin) {
        Pop(Ad_SpinWheelPanel, 0);
        Show(BlackPanel, false);
        // The prize pop-up of the spin before would cover the wheel.
        if (Shown(SpinPopUp)) Pop(SpinPopUp, 0);
        if (validSegment_) SetButton(SpinStart, true, kOpaque);
        return;
    }
    Show(WatchAdBtn, false);
    Show(WatchAdTxtPanel, false);
    int prize = 0;
    try {
        prize = std::stoi(Read(WinCoinAmt));
    } catch (const std::exception&) {
        return;  // no prize shown, nothing to double
    }
    Write(WinCoinAmt, std::to_string(prize * 2));
    Pop(SpinPopUp, 1);
    UIManager::Instance().UpdateScore(prize * 2 / 2, "false", "true", 1);
    SetInteractable(SpinWheel_Back_Btn, true);
    CheckSpinStatus();
}

void SpinWheel::CloseWheel() { Pop(SpinWheelPanel, 0); }

void SpinWheel::ClosePopUp() {
    Pop(SpinWheelPanel, 0);
    Pop(SpinPopUp, 0);
}

// --- the congratulation pop-up -------------------------------------------------------------

Runtime::Event<>& SpinWheelCongoPanel::onRewardedAdShow() {
    static Runtime::DeviceValue<Runtime::Event<>> hook;
    return hook;
}

Runtime::Event<>& SpinWheelCongoPanel::onEnableLoad() {
    static Runtime::DeviceValue<Runtime::Event<>> hook;
    return hook;
}

void SpinWheelCongoPanel::Awake() { instance = Handle<SpinWheelCongoPanel>(this); }

void SpinWheelCongoPanel::Start() {
    if (auto* b = watchAdsBtn.Get()) b->onClick.AddListener([] { onRewardedAdShow().Invoke(); });
    if (auto* b = PopUpBack_Btn.Get())
        b->onClick.AddListener([this] {
            PopOn(*this, SpinWheelPanel, 0);
            PopOn(*this, SpinPopUp, 0);
        });
}

// Becoming visible is the signal to load, so an advertisement can be ready by the time the button
// is pressed.
void SpinWheelCongoPanel::OnEnable() { onEnableLoad().Invoke(); }

// Its next pop-in grows from nothing.
void SpinWheelCongoPanel::OnDisable() { node().rect.localScale = {0, 0, 1}; }

// --- the advertisement-spin panel ----------------------------------------------------------

Runtime::Event<>& AdSpin::onSpinRewardedAdShow() {
    static Runtime::DeviceValue<Runtime::Event<>> hook;
    return hook;
}

Runtime::Event<>& AdSpin::onReEnableLoad() {
    static Runtime::DeviceValue<Runtime::Event<>> hook;
    return hook;
}

void AdSpin::Awake() { adspin = Handle<AdSpin>(this); }

void AdSpin::Start() {
    // When the advertisement completes, the hookup calls the wheel's EnableSpin, which closes
    // Ad_SpinWheelPanel while spinType is AdSpin.
    if (auto* b = WatchAds_Btn.Get()) b->onClick.AddListener([] { onSpinRewardedAdShow().Invoke(); });
    if (auto* b = AdBack_Btn.Get())
        b->onClick.AddListener([this] {
            Show(AdBlackPanel, false);
            PopOn(*this, WatchAdPanel, 0);
            PopOn(*this, Handle<Node>(&node()), 0);
        });
}

}  // namespace Com::Zorvani::Pavrelo
