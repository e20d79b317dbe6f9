#pragma once
// The two rewards of this folder that are nothing but an advertisement and a backend call:
// the free-coins gift and the claim of a leaderboard prize. Each is armed by enabling its
// behaviour and disarmed by the reply of its backend call (or by an advertisement that
// will pay nothing).
#include <memory>
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Event.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "wirerecords/LeaderboardRecords.h"
#include "wirerecords/RewardRecords.h"

namespace Com::Zorvani::Pavrelo {

// On the free-coins panel. Enabling it asks for an advertisement; once watched,
// ShowGiftCoinsPopUp pays the coins the server chooses.
class Gift : public Runtime::Behaviour {
public:
    static inline Runtime::DeviceValue<Runtime::Handle<Gift>> instance;
    static Runtime::Event<>& onEnableLoad();
    static Runtime::Event<>& onRewardedAdShow();

    void ShowGiftCoinsPopUp();
    void OnGiftResponse(std::shared_ptr<GiftAdsModel> reply);
    // Ready for the next gift.
    void Disarm();
    bool Armed() const { return Enabled(); }

    Runtime::Handle<Runtime::Button> Gift_Btn;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Runtime::Routine AskForAdvertisement();
    bool requested_ = false;  // the show hook was raised for this arming
};

// One prize won on a leaderboard and not yet claimed.
class RewardsItemScripts : public Runtime::Behaviour {
public:
    // The row being claimed (before any claim: the last row made).
    static inline Runtime::DeviceValue<Runtime::Handle<RewardsItemScripts>> instance;

    Runtime::Handle<Runtime::Text> RewardAmt, rewardID;
    Runtime::Handle<Runtime::Button> Claim_Btn;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

// The claim behaviour of the leaderboard's prize screen.
class ClaimPrizeAD : public Runtime::Behaviour {
public:
    static inline Runtime::DeviceValue<Runtime::Handle<ClaimPrizeAD>> instance;
    static Runtime::Event<>& onEnableLoad();
    static Runtime::Event<>& onRewardedAdShow();

    // Armed by a row's Claim for that row's prize.
    void Arm(const std::string& id, const std::string& amount);
    void FireClaimedRewardAPI();
    // The reply to the claim of prize `id` worth `amount`.
    void OnClaimResponse(std::shared_ptr<ClaimRewardsModel> reply, const std::string& id, const std::string& amount);
    void Disarm();

    // Raised with a prize's id once its claim is paid (the prize screen drops its row).
    Runtime::Event<const std::string&> onClaimed;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Runtime::Routine AskForAdvertisement();
    bool requested_ = false;
    std::string prizeId_, prizeAmount_;
};

}  // namespace Com::Zorvani::Pavrelo
