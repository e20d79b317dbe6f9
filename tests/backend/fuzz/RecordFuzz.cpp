// Reads arbitrary text into every reply record: reading may refuse, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "wirerecords/Records.h"

using namespace Com::Zorvani::Pavrelo;

namespace {

// Reads the text into every record as ReadRecord does. The first goes through ReadRecord
// itself; the others read the same parsed document, since parsing the text again for each
// record would give the same document at many times the cost.
template <class First, class... Rest>
void ReadAll(std::string_view text, KeyMatch match) {
    try {
        (void)ReadRecord<First>(text, match);
    } catch (const RecordFormatError&) {
    }
    if (RecordReading::IsBlank(text)) return;
    nlohmann::json doc;
    try {
        doc = RecordReading::ParseReply(text);
    } catch (const RecordFormatError&) {
        return;
    }
    if (doc.is_null()) return;
    auto one = [&](auto* tag) {
        std::remove_pointer_t<decltype(tag)> record;
        try {
            RecordReading::Read(doc, record, match);
        } catch (const RecordFormatError&) {
        }
    };
    (one(static_cast<Rest*>(nullptr)), ...);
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
