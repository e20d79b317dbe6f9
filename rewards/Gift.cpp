#include "rewards/Gift.h"

#include "backend/endpoints/RewardEndpoints.h"
#include "engine/GameConstants.h"
#include "home/UIManagerHomeScreen.h"
#include "rewards/RewardButtons.h"
#include "runtime/core/DeviceState.h"
#include "runtime/platform/Log.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/LogoutUserPanelView.h"
#include "ui/Overlay.h"
#include "ui/RewardPopUps.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Handle;

namespace {
constexpr const char* GiftsHeader = "Gifts";
}

// --- the free-coins gift -------------------------------------------------------------------

Runtime::Event<>& Gift::onEnableLoad() {
    static Runtime::DeviceValue<Runtime::Event<>> hook;
    return hook;
}

Runtime::Event<>& Gift::onRewardedAdShow() {
    static Runtime::DeviceValue<Runtime::Event<>> hook;
    return hook;
}

void Gift::Disarm() {
    requested_ = false;
    SetEnabled(false);
}

void Gift::Awake() { instance = Handle<Gift>(this); }

// Armed, an advertisement was asked for already: showing the panel again asks for none.
void Gift::OnEnable() {
    if (requested_) return;
    onEnableLoad().Invoke();
    StartCoroutine(AskForAdvertisement());
}

Runtime::Routine Gift::AskForAdvertisement() {
    co_await Runtime::WaitForSeconds(0.5f);
    // Set before the event, so a listener that hides and shows the panel starts no second request,
    // and one that calls Disarm does not have its reset overwritten.
    requested_ = true;
    onRewardedAdShow().Invoke();
}

void Gift::ShowGiftCoinsPopUp() {
    auto api = std::make_shared<GiftsAdsAPI>();
    Handle<Gift> self(this);
    // The overlay carries the request: this behaviour may be disabled before it ends.
    Runtime::Behaviour* runner = &Overlay::Device();
    api->FetchGiftAdsLeft(*runner, [self](BackendReply<GiftAdsModel> answer) {
        if (auto* gift = self.Get()) gift->OnGiftResponse(std::move(answer.record));
    });
}

void Gift::OnGiftResponse(std::shared_ptr<GiftAdsModel> reply) {
    if (!reply) {
        Runtime::Log::Error("Gift :: OnGiftResponse :: no reply");
    } else if (reply->response_code == 200 && reply->response) {
        const GiftAdsModelData& won = *reply->response;
        RewardPopUps::Generate(std::to_string(won.youWon), 0);
        GameConstants::Current().totalCoins = won.updatedCoins;
        if (auto* home = UIManagerHomeScreen::Instance.Get()) {
            home->UpdateToalCoins();
            RewardUi::Write(home->GiftAdsLeft_Txt, std::to_string(won.adsLeft));
        }
    } else {
        ErrorPopupPanelView::Show(reply->message.value_or(""), GiftsHeader);
    }
    Disarm();
}

// --- the leaderboard prize claim -----------------------------------------------------------

void RewardsItemScripts::Awake() { instance = Handle<RewardsItemScripts>(this); }

void RewardsItemScripts::Start() {
    if (auto* b = Claim_Btn.Get())
        b->onClick.AddListener([this] {
            ClaimPrizeAD* claim = ClaimPrizeAD::instance.Get();
            // One claim at a time: the advertisement asked for pays the row it was asked for.
            if (!claim || claim->Enabled()) return;
            instance = Handle<RewardsItemScripts>(this);
            claim->Arm(RewardUi::Read(rewardID), RewardUi::Read(RewardAmt));
        });
}

// Every row's Claim is locked while a claim waits for its advertisement or its reply.
void RewardsItemScripts::Update() {
    const ClaimPrizeAD* claim = ClaimPrizeAD::instance.Get();
    RewardUi::SetInteractable(Claim_Btn, claim && !claim->Enabled());
}

Runtime::Event<>& ClaimPrizeAD::onEnableLoad() {
    static Runtime::DeviceValue<Runtime::Event<>> hook;
    return hook;
}

Runtime::Event<>& ClaimPrizeAD::onRewardedAdShow() {
    static Runtime::DeviceValue<Runtime::Event<>> hook;
    return hook;
}

void ClaimPrizeAD::Disarm() {
    requested_ = false;
    prizeId_.clear();
    prizeAmount_.clear();
    SetEnabled(false);
}

void ClaimPrizeAD::Awake() { instance = Handle<ClaimPrizeAD>(this); }

void ClaimPrizeAD::OnEnable() {
    if (requested_) return;
    onEnableLoad().Invoke();
    StartCoroutine(AskForAdvertisement());
}

Runtime::Routine ClaimPrizeAD::AskForAdvertisement() {
    co_await Runtime::WaitForSeconds(0.5f);
    onEnableLoad().Invoke();
    // As in Gift, the flag goes up before the event, so that a Disarm from within a listener still
    // holds afterwards.
    requested_ = true;
    onRewardedAdShow().Invoke();
}

void ClaimPrizeAD::Arm(const std::string& id, const std::string& amount) {
    prizeId_ = id;
    prizeAmount_ = amount;
    SetEnabled(true);
}

void ClaimPrizeAD::FireClaimedRewardAPI() {
    // The prize is the one the claim was armed for, remembered from the tap: the claim and
    // its reply go through even when the list was closed or reloaded meanwhile and the row is gone.
    if (prizeId_.empty())
        if (RewardsItemScripts* row = RewardsItemScripts::instance.Get())
            prizeId_ = RewardUi::Read(row->rewardID), prizeAmount_ = RewardUi::Read(row->RewardAmt);
    if (prizeId_.empty()) {
        Disarm();
        return;
    }
    const std::string id = prizeId_, amount = prizeAmount_;
    auto api = std::make_shared<ClaimRewardsAPI>();
    Handle<ClaimPrizeAD> self(this);
    Runtime::Behaviour* runner = &Overlay::Device();
    api->ClaimReward(
        *runner,
        [self, id, amount](BackendReply<ClaimRewardsModel> answer) {
            if (auto* claim = self.Get()) claim->OnClaimResponse(std::move(answer.record), id, amount);
        },
        id);
}

void ClaimPrizeAD::OnClaimResponse(std::shared_ptr<ClaimRewardsModel> reply, const std::string& id,
                                   const std::string& amount) {
    if (reply && reply->response_code == 803) {
        LogoutUserPanelView::Show(reply->message.value_or(""));
    } else if (reply && reply->response_code == 200) {
        RewardPopUps::Generate(amount, 1);
        if (reply->response) GameConstants::Current().gamerCash = reply->response->updated_gc;
        if (auto* home = UIManagerHomeScreen::Instance.Get()) home->UpdateToalCoins();
        // The row claimed goes; a reloaded list is told, so it drops its own row of the prize.
        if (RewardsItemScripts* row = RewardsItemScripts::instance.Get(); row && RewardUi::Read(row->rewardID) == id)
            row->node().Destroy();
        RewardsItemScripts::instance.Reset();
        onClaimed.Invoke(id);
    }
    Disarm();
}

}  // namespace Com::Zorvani::Pavrelo
