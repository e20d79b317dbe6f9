/*
 * Builds the leaderboard, reward, rules, rank and voucher requests. The reads are GETs whose
 * parameters are appended to the URL; the voucher order is the one POST. Where a filter applies,
 * it goes both into the query and to Get as an extra value, so the action can tell which filter a
 * reply answers.
 */
#include "backend/endpoints/LeaderboardEndpoints.h"

#include "backend/frame/UriText.h"

namespace Com::Zorvani::Pavrelo {

// Query values are percent-encoded one by one; the paths and names stay as they are.

LeaderBoardAPI::LeaderBoardAPI()
    : EndpointRequest(WebServiceType::WS_LEADERBOARD, "LeaderBoardModel"), BASE_URL("api/reward/listLeaderboard?") {}

// The base path already ends in "?", so parameters are appended directly. Filter "weekly", page 2
// and limit 10 give filter=weekly&page=2&limit=10. Page and limit are sent without a range check,
// and they are not handed on with the reply.
void LeaderBoardAPI::GetLeaderBoardInfo(Runtime::Behaviour& currentBehaviour, Action onSuccessAction,
                                        const std::string& filterType, int page, int limit) {
    Get(currentBehaviour, std::move(onSuccessAction),
        Url(BASE_URL) + "filter=" + UriText::QueryValue(filterType) + "&page=" + std::to_string(page) + "&limit=" + std::to_string(limit),
        filterType);
}

LeaderRewardAPI::LeaderRewardAPI()
    : EndpointRequest(WebServiceType::WS_LEADERREWARDS, "LeaderRewardsModel"), BASE_URL("api/profile/getPrizePool?") {}

// The query gets the encoded filter, while the action's copy stays unencoded and can be compared
// with the caller's own value.
void LeaderRewardAPI::GetLeaderRewards(Runtime::Behaviour& currentBehaviour, Action onSuccessAction,
                                       const std::string& filter) {
    Get(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL) + "filter=" + UriText::QueryValue(filter), filter);
}

LeaderRulesAPI::LeaderRulesAPI()
    : EndpointRequest(WebServiceType::WS_LEADERRULES, "LeaderRulesModel"), BASE_URL("api/profile/getLeaderboardRules") {}

void LeaderRulesAPI::GetLeaderRules(Runtime::Behaviour& currentBehaviour, Action onSuccessAction) {
    Get(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL));
}

UserRankAPI::UserRankAPI() : EndpointRequest(WebServiceType::WS_USERRANK, "UserRankModel"), BASE_URL("api/profile/myRank?") {}

// Replies for different filters can be told apart by the filter passed as the last argument.
void UserRankAPI::GetUserRankInfo(Runtime::Behaviour& currentBehaviour, Action onSuccessAction,
                                  const std::string& filterType) {
    Get(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL) + "filter=" + UriText::QueryValue(filterType), filterType);
}

QuickSilverAPI::QuickSilverAPI()
    : EndpointRequest(WebServiceType::WS_QUICKSILVER, "QuickSilverModel"), BASE_URL("api/qwikcilver/fetch-products") {}

void QuickSilverAPI::FetchQuickSilverData(Runtime::Behaviour& currentBehaviour, Action onSuccessAction) {
    Get(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL));
}

CreateVoucherAPI::CreateVoucherAPI()
    : EndpointRequest(WebServiceType::WS_CREATEVOUCHER, "CreateVoucherModel"), BASE_URL("api/qwikcilver/createorder") {}

// The caller supplies price and quantity as text, and nothing here parses or checks them. The form
// names differ from the parameters: phoneno travels as mobile, VoucherSKU as sku and quantity as
// qty.
void CreateVoucherAPI::SendCreateVoucher(Runtime::Behaviour& currentBehaviour, Action onSuccessAction,
                                         const std::string& email, const std::string& phoneno,
                                         const std::string& VoucherSKU, const std::string& price,
                                         const std::string& quantity) {
    OrderedForm form;
    form.Add("email", email);
    form.Add("mobile", phoneno);
    form.Add("sku", VoucherSKU);
    form.Add("price", price);
    form.Add("qty", quantity);
    Post(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL), std::move(form));
}

}  // namespace Com::Zorvani::Pavrelo
