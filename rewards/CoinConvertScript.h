#pragma once
// The conversion panel: coins into Dizud Eroz at 100 to 1, in whole hundreds, paid after a
// rewarded advertisement.
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Event.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/core/Wiring.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "wirerecords/RewardRecords.h"

namespace Com::Zorvani::Pavrelo {

class CoinConvertScript : public Runtime::Behaviour {
public:
    static inline Runtime::DeviceValue<Runtime::Handle<CoinConvertScript>> CC;
    static Runtime::Event<>& onEnableLoad();
    static Runtime::Event<>& onRewardedAdShow();
    // What an amount typed with `balance` coins leads to: the Dizud Eroz it buys, or the
    // message to show. Empty text is neither.
    struct Verdict {
        std::optional<int> earned;
        std::string error;
    };
    static Verdict Judge(const std::string& typed, int balance, int conversionAmt);

    void OnAmountChanged(const std::string& typed);
    void OnConfirm();
    // The reward step after the advertisement.
    void ConvertCoins();
    void CoinConversionResponse(std::shared_ptr<CoinConversionModel> reply);

    int ConversionAmt = 100;
    Runtime::Handle<Runtime::InputField> EnteredCoins;
    Runtime::Handle<Runtime::Text> EarnedGC, coinBalanceText, errorCoinConversionText;
    Runtime::Handle<Runtime::Node> ErrorBox;  // child 0: its message
    Runtime::Handle<Runtime::Button> CC_Confirm_Btn, CoinsConvert_Back_Btn;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(EnteredCoins), LUDO_FIELD(EarnedGC), LUDO_FIELD(coinBalanceText),
                LUDO_FIELD(errorCoinConversionText), LUDO_FIELD(ErrorBox), LUDO_FIELD(CC_Confirm_Btn),
                LUDO_FIELD(CoinsConvert_Back_Btn)};
    }
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowError(const std::string& message);
    void Close();
};

// A success panel inside the conversion panel, on the panel's own node. No step of the
// conversion shows it: the reward pop-up announces a conversion.
class CoinSuccessScript : public Runtime::Behaviour {
public:
    void renderCoinSuccessModel(int updatedGamercash);

    Runtime::Handle<Runtime::Text> convertedCoinsText;
    Runtime::Handle<Runtime::Button> Done_Btn;
    Runtime::Handle<Runtime::Node> CoinConvertPanel;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(convertedCoinsText), LUDO_FIELD(Done_Btn), LUDO_FIELD(CoinConvertPanel)};
    }
    void Start() override;
    // Done shrinks the panel away: shown again, it comes back at full size.
    void OnEnable() override;
};

}  // namespace Com::Zorvani::Pavrelo
