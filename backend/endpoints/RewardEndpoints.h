/*
 * Declares one request class per reward call, each tied through its template argument to the
 * record its reply is read into. None adds context arguments, so each completion action receives
 * just the reply, with its outcome, HTTP status and record. An action must check Succeeded()
 * before relying on the data, because it also runs after errors and time-outs, when the record may
 * be null. Create the objects with std::make_shared, since the transfer takes shared ownership of
 * them while it waits.
 */
#pragma once
// Spin wheel, coin credits, referral, conversion, gift advertisements, prizes and the
// transaction list.
#include <string>

#include "backend/frame/EndpointRequest.h"
#include "wirerecords/LeaderboardRecords.h"
#include "wirerecords/RewardRecords.h"
#include "wirerecords/SpinRecords.h"

namespace Com::Zorvani::Pavrelo {

class SpinWheelAPI : public EndpointRequest<SpinWheelModel> {
public:
    SpinWheelAPI();
    void FetchSpinWheelData(Runtime::Behaviour& currentBehaviour, Action onSuccessAction);
private:
    // Path relative to the API root, set once in the constructor; the full URL is put together for
    // each call.
    std::string BASE_URL;
};

class UpdateSpinWheelAPI : public EndpointRequest<UpdateSpinWheelModel> {
public:
    UpdateSpinWheelAPI();
    // isAds and isSeenAds are text, not bool, and reach the backend exactly as written by the
    // caller.
    void OnUpdateSpin(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, int noOfCoins,
                      const std::string& isAds, const std::string& isSeenAds);
private:
    std::string BASE_URL;
};

class RAFAPI : public EndpointRequest<RAFModel> {
public:
    RAFAPI();
    void OnReferAFriend(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& referralCode);
private:
    std::string BASE_URL;
};

class CoinConversionAPI : public EndpointRequest<CoinConversionModel> {
public:
    CoinConversionAPI();
    // Takes the amount as text, unlike OnUpdateSpin, which takes an int.
    void ConvertCoins(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& noOfCoins);
private:
    std::string BASE_URL;
};

class GiftsAdsAPI : public EndpointRequest<GiftAdsModel> {
public:
    GiftsAdsAPI();
    void FetchGiftAdsLeft(Runtime::Behaviour& currentBehaviour, Action onSuccessAction);  // empty body
private:
    std::string BASE_URL;
};

class ClaimRewardsAPI : public EndpointRequest<ClaimRewardsModel> {
public:
    ClaimRewardsAPI();
    void ClaimReward(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& claimItemID);
private:
    std::string BASE_URL;
};

class RewardsAPI : public EndpointRequest<RewardsModel> {
public:
    RewardsAPI();
    void GetRewardsInfo(Runtime::Behaviour& currentBehaviour, Action onSuccessAction);
private:
    std::string BASE_URL;
};

// The record type's name is spelled "Cliamed"; the class name is not, so a search for one misses
// the other.
class ClaimedRewardsAPI : public EndpointRequest<CliamedRewardsModel> {
public:
    ClaimedRewardsAPI();
    void GetClaimedReward(Runtime::Behaviour& currentBehaviour, Action onSuccessAction);
private:
    std::string BASE_URL;
};

class TransactionAPI : public EndpointRequest<TransactionModel> {
public:
    TransactionAPI();
    // Fetches one page per call; the caller keeps track of the page and asks again for the next.
    void FetchTransHistoryData(Runtime::Behaviour& currentBehaviour, Action onSuccessAction,
                               const std::string& filterType, int page, int limit);
private:
    std::string BASE_URL;
};

}  // namespace Com::Zorvani::Pavrelo
