/*
 * Maps the coin, prize and transaction calls to their backend paths and field names. Each
 * constructor fixes the service type, log tag and relative path; each call method adds the API
 * root, fills a form or query where it has arguments, and leaves sending and reply handling to the
 * base. None of these service types has a deadline of its own, so they all run with the standard
 * 30 s.
 */
#include "backend/endpoints/RewardEndpoints.h"

#include "backend/frame/UriText.h"

namespace Com::Zorvani::Pavrelo {

// The tag only labels log lines; here and in the classes below it carries a record-like name, not
// the class name, which matters when searching a log.
SpinWheelAPI::SpinWheelAPI() : EndpointRequest(WebServiceType::WS_SPIN_WHEEL, "SpinWheelModel"), BASE_URL("api/auth/getSpinWheel") {}

// Url reads the API root on each call, so a root changed in the settings applies to the next fetch
// without rebuilding this object.
void SpinWheelAPI::FetchSpinWheelData(Runtime::Behaviour& currentBehaviour, Action onSuccessAction) {
    Get(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL));
}

UpdateSpinWheelAPI::UpdateSpinWheelAPI()
    : EndpointRequest(WebServiceType::WS_UPDATE_SPIN, "UpdateSpinWheelModel"), BASE_URL("api/reward/updateSpinCoins") {}

// The two flags are passed on as the caller's text, unchecked, while the count is turned into
// decimal text. Note that the field is called numOfCoins, not noOfCoins.
void UpdateSpinWheelAPI::OnUpdateSpin(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, int noOfCoins,
                                      const std::string& isAds, const std::string& isSeenAds) {
    OrderedForm form;
    form.Add("numOfCoins", std::to_string(noOfCoins));
    form.Add("isAds", isAds);
    form.Add("isSeenAds", isSeenAds);
    Post(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL), std::move(form));
}

RAFAPI::RAFAPI() : EndpointRequest(WebServiceType::WS_REFER_A_FREIND, "RAFModel"), BASE_URL("api/auth/verifyreferral") {}

void RAFAPI::OnReferAFriend(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& referralCode) {
    OrderedForm form;
    form.Add("referralCode", referralCode);
    Post(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL), std::move(form));
}

CoinConversionAPI::CoinConversionAPI()
    : EndpointRequest(WebServiceType::WS_CONVERT_COINS, "CoinConversionModel"), BASE_URL("api/reward/changeCoinIntoGamerCash") {}

// The amount is already text and is sent unchanged, so a caller must supply the digits itself;
// nothing here rejects other text.
void CoinConversionAPI::ConvertCoins(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& noOfCoins) {
    OrderedForm form;
    form.Add("numOfCoins", noOfCoins);
    Post(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL), std::move(form));
}

GiftsAdsAPI::GiftsAdsAPI() : EndpointRequest(WebServiceType::WS_GIFTSADS, "GiftAdsModel"), BASE_URL("api/reward/updateAdsCoins") {}

// Post needs a form even when there is nothing to say, so an empty one is passed and the request
// goes out without fields.
void GiftsAdsAPI::FetchGiftAdsLeft(Runtime::Behaviour& currentBehaviour, Action onSuccessAction) {
    Post(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL), OrderedForm{});
}

ClaimRewardsAPI::ClaimRewardsAPI()
    : EndpointRequest(WebServiceType::WS_CLAIM_REWARDS, "ClaimRewardsModel"), BASE_URL("api/reward/claimRewards") {}

// The item's id is sent under the name rewardId.
void ClaimRewardsAPI::ClaimReward(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& claimItemID) {
    OrderedForm form;
    form.Add("rewardId", claimItemID);
    Post(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL), std::move(form));
}

RewardsAPI::RewardsAPI() : EndpointRequest(WebServiceType::WS_REWARDS_INFO, "RewardsModel"), BASE_URL("api/reward/getRewards") {}

void RewardsAPI::GetRewardsInfo(Runtime::Behaviour& currentBehaviour, Action onSuccessAction) {
    Get(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL));
}

ClaimedRewardsAPI::ClaimedRewardsAPI()
    : EndpointRequest(WebServiceType::WS_CLAIMED_REWARDS, "CliamedRewardsModel"), BASE_URL("api/reward/getClaimedReward") {}

void ClaimedRewardsAPI::GetClaimedReward(Runtime::Behaviour& currentBehaviour, Action onSuccessAction) {
    Get(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL));
}

TransactionAPI::TransactionAPI()
    : EndpointRequest(WebServiceType::WS_TRANSACTION, "TransactionModel"), BASE_URL("api/game/listTransactions") {}

// Only the filter is free text and needs encoding; the numbers cannot break the query. Filter
// "a&b", page 2 and limit 20 give "?filter=a%26b&page=2&limit=20". Page and limit are not
// range-checked.
void TransactionAPI::FetchTransHistoryData(Runtime::Behaviour& currentBehaviour, Action onSuccessAction,
                                           const std::string& filterType, int page, int limit) {
    Get(currentBehaviour, std::move(onSuccessAction),
        Url(BASE_URL) + "?filter=" + UriText::QueryValue(filterType) + "&page=" + std::to_string(page) + "&limit=" + std::to_string(limit));
}

}  // namespace Com::Zorvani::Pavrelo
