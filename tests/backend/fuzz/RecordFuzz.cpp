// Reads arbitrary text into every reply record: reading may refuse, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backend/records/Records.h"

using namespace Com::Zorvani::Pavrelo;

namespace {

template <class... R>
void ReadAll(std::string_view text, KeyMatch match) {
    auto one = [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        try {
            (void)ReadRecord<T>(text, match);
        } catch (const RecordFormatError&) {
        }
    };
    (one(static_cast<R*>(nullptr)), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadAll<UserLoginModel, AppUpgradeModel, UserProfileModel, UserProfileUpdateModel, SpinWheelModel,
            UpdateSpinWheelModel, RAFModel, LeaderBoardModel, UserRankModel, LeaderRewardsModel, LeaderRulesModel,
            RewardsModel, ClaimRewardsModel, CliamedRewardsModel, GiftAdsModel, CoinConversionModel, TransactionModel,
            QuickSilverModel, CreateVoucherModel, GameWInModel, GameLossModel, VerifyUserModel, GameStatusModel,
            GameResultZVModel, UserCoinModel, CoinDeductionModel, GameDetailsModel, TokenCaptureModel,
            PushNotificationModel, CancelGameModel, ClientTimeOutModel, UserProfileDataResponse>(text,
                                                                                               KeyMatch::IgnoreCase);
    ReadAll<UserProfileDataResponse, QuickSilverModel>(text, KeyMatch::Exact);
    (void)DateTime::ParseIso8601(text);
    return 0;
}
