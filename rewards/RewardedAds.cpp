/*
 * Ties the rewarded features to one advertisement service and runs a feature's paying step when
 * its advertisement ends. The constructor gives the prepare hooks a call to Prepare and the show
 * hooks a call to OnShow; OnShow asks the service, and the answer goes through Finish to the
 * feature's current instance. The shared showing_ flag is both the one-at-a-time lock and the sign
 * that the hookup still exists.
 */
#include "rewards/RewardedAds.h"

#include "rewards/CoinConvertScript.h"
#include "rewards/Gift.h"
#include "rewards/SpinWheel.h"
#include "runtime/platform/Log.h"

namespace Com::Zorvani::Pavrelo {

RewardedAdHookup::RewardedAdHookup(RewardedAdService& service) : service_(service) {
    // The listeners made here hold a bare this, so they must be gone before the hookup is; the
    // destructor removes them.
    auto prepare = [this](AdPlacement p) { return [this, p] { service_.Prepare(p); }; };
    auto show = [this](AdPlacement p) { return [this, p] { OnShow(p); }; };
    Listen(Gift::onEnableLoad(), prepare(AdPlacement::Gift));
    Listen(Gift::onRewardedAdShow(), show(AdPlacement::Gift));
    Listen(SpinWheelCongoPanel::onEnableLoad(), prepare(AdPlacement::SpinDouble));
    Listen(SpinWheelCongoPanel::onRewardedAdShow(), show(AdPlacement::SpinDouble));
    Listen(AdSpin::onReEnableLoad(), prepare(AdPlacement::AdSpin));
    Listen(AdSpin::onSpinRewardedAdShow(), show(AdPlacement::AdSpin));
    Listen(ClaimPrizeAD::onEnableLoad(), prepare(AdPlacement::ClaimPrize));
    Listen(ClaimPrizeAD::onRewardedAdShow(), show(AdPlacement::ClaimPrize));
    Listen(CoinConvertScript::onEnableLoad(), prepare(AdPlacement::CoinConvert));
    Listen(CoinConvertScript::onRewardedAdShow(), show(AdPlacement::CoinConvert));
}

RewardedAdHookup::~RewardedAdHookup() {
    for (const Subscription& s : subscriptions_) s.hook->RemoveListener(s.id);
}

void RewardedAdHookup::Listen(Runtime::Event<>& hook, std::function<void()> fn) {
    subscriptions_.push_back({&hook, hook.AddListener(std::move(fn))});
}

void RewardedAdHookup::OnShow(AdPlacement placement) {
    if (*showing_) return;
    *showing_ = true;
    // The service may answer after this hookup is gone: then nothing is paid.
    std::weak_ptr<bool> showing = showing_;
    // The flag is already up at this point because the service may answer inside Show. Raised
    // afterwards, it would stay up and block later advertisements.
    service_.Show(placement, [showing, placement](AdOutcome outcome) {
        std::shared_ptr<bool> live = showing.lock();
        if (!live) return;
        *live = false;
        // The flag is down again by now, so a show hook raised by the reward step is accepted.
        Finish(placement, outcome);
    });
}

void RewardedAdHookup::Finish(AdPlacement placement, AdOutcome outcome) {
    const bool paid = outcome == AdOutcome::Completed;
    switch (placement) {
        case AdPlacement::Gift:
            if (auto* gift = Gift::instance.Get()) paid ? gift->ShowGiftCoinsPopUp() : gift->Disarm();
            break;
        // Both go to EnableSpin, which tells them apart by the wheel's spinType. Without a reward
        // the wheel stays as it was.
        case AdPlacement::SpinDouble:
        case AdPlacement::AdSpin:
            if (paid)
                if (auto* wheel = SpinWheel::sw.Get()) wheel->EnableSpin();
            break;
        case AdPlacement::ClaimPrize:
            if (auto* claim = ClaimPrizeAD::instance.Get()) paid ? claim->FireClaimedRewardAPI() : claim->Disarm();
            break;
        case AdPlacement::CoinConvert:
            if (paid)
                if (auto* cc = CoinConvertScript::CC.Get()) cc->ConvertCoins();
            break;
    }
    if (!paid) Runtime::Log::Info("RewardedAds :: an advertisement ended without its reward");
}

}  // namespace Com::Zorvani::Pavrelo
