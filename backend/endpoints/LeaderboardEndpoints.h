/*
 * Declares one request class per leaderboard or voucher endpoint. Each derives from
 * EndpointRequest, whose first type argument is the reply model and whose optional second one is a
 * value carried from the call to the action. Callers construct a class, then call its one request
 * method with a behaviour and an action.
 */
#pragma once
// Leaderboards, ranks, prize pools, rules and vouchers.
#include <string>

#include "backend/frame/EndpointRequest.h"
#include "wirerecords/LeaderboardRecords.h"
#include "wirerecords/VoucherRecords.h"

namespace Com::Zorvani::Pavrelo {

// The reply reaches the action with the filter it was asked for.
class LeaderBoardAPI : public EndpointRequest<LeaderBoardModel, std::string> {
public:
    LeaderBoardAPI();
    void GetLeaderBoardInfo(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& filterType,
                            int page, int limit);
private:
    std::string BASE_URL;
};

// The action receives the filter along with the prize pool reply, so its signature differs from
// that of the classes without a second type argument.
class LeaderRewardAPI : public EndpointRequest<LeaderRewardsModel, std::string> {
public:
    LeaderRewardAPI();
    void GetLeaderRewards(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& filter);
private:
    std::string BASE_URL;
};

class LeaderRulesAPI : public EndpointRequest<LeaderRulesModel> {
public:
    LeaderRulesAPI();
    void GetLeaderRules(Runtime::Behaviour& currentBehaviour, Action onSuccessAction);
private:
    std::string BASE_URL;
};

// Takes no user id: the query holds only the filter.
class UserRankAPI : public EndpointRequest<UserRankModel, std::string> {
public:
    UserRankAPI();
    void GetUserRankInfo(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& filterType);
private:
    std::string BASE_URL;
};

class QuickSilverAPI : public EndpointRequest<QuickSilverModel> {
public:
    QuickSilverAPI();
    void FetchQuickSilverData(Runtime::Behaviour& currentBehaviour, Action onSuccessAction);
private:
    std::string BASE_URL;
};

// The one class here that posts a form; the others read with GET.
class CreateVoucherAPI : public EndpointRequest<CreateVoucherModel> {
public:
    CreateVoucherAPI();
    void SendCreateVoucher(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& email,
                           const std::string& phoneno, const std::string& VoucherSKU, const std::string& price,
                           const std::string& quantity);
private:
    std::string BASE_URL;
};

}  // namespace Com::Zorvani::Pavrelo
