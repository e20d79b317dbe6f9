/*
 * Turns a typed coin amount into a conversion request that is paid for by watching an
 * advertisement. Each edit runs through Judge, which either previews the earnings and unlocks the
 * confirm button or shows an error and locks it. Confirming only raises the two advertisement
 * hooks; ConvertCoins, the step after the advertisement, sends the text still in the input field.
 * The reply then updates the shared balances in GameConstants and clears the field. A separate
 * success panel at the end closes itself and the conversion panel.
 */
#include "rewards/CoinConvertScript.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "backend/endpoints/RewardEndpoints.h"
#include "engine/GameConstants.h"
#include "home/UIManagerHomeScreen.h"
#include "rewards/RewardButtons.h"
#include "runtime/core/DeviceState.h"
#include "runtime/platform/Log.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/ui/EventSystem.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/LogoutUserPanelView.h"
#include "ui/Overlay.h"
#include "ui/PanelAnimation.h"
#include "ui/ProgressLoading.h"
#include "ui/RewardPopUps.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Handle;
using namespace RewardUi;

namespace {
constexpr int kOpaque = 255, kDimmed = 100;
constexpr const char* EnterValid = "Enter Valid Amount";
constexpr const char* Insufficient = "Insufficient Coins";
}  // namespace

Runtime::Event<>& CoinConvertScript::onEnableLoad() {
    static Runtime::DeviceValue<Runtime::Event<>> hook;
    return hook;
}

Runtime::Event<>& CoinConvertScript::onRewardedAdShow() {
    static Runtime::DeviceValue<Runtime::Event<>> hook;
    return hook;
}

// The order of the checks decides the message. With a balance of 200 and a rate of 100, "250" is
// refused as insufficient before its remainder is looked at; with a balance of 1000 the same text
// fails as not a multiple, and "0300" earns 3.
CoinConvertScript::Verdict CoinConvertScript::Judge(const std::string& typed, int balance, int conversionAmt) {
    if (typed.empty()) return {};
    // The unsigned char parameter matters: isdigit is undefined for negative values, which bytes
    // outside ASCII can have. Signs, spaces and decimal points are refused here too.
    if (!std::all_of(typed.begin(), typed.end(), [](unsigned char c) { return std::isdigit(c); }))
        return {std::nullopt, EnterValid};
    // Digits beyond what a 32-bit amount holds are more than any balance.
    const std::size_t first = std::min(typed.find_first_not_of('0'), typed.size());
    // For text made only of zeros the search finds nothing, and the min above turns that into the
    // full length. The result is then empty, counts as 0 and is refused.
    const std::string digits = typed.substr(first);
    // Ten-digit strings of equal length compare as text just as they do as numbers, so
    // "2147483648" is refused here and stoll below cannot overflow.
    if (digits.size() > 10 || (digits.size() == 10 && digits > std::to_string(INT_MAX)))
        return {std::nullopt, Insufficient};
    const long long n = digits.empty() ? 0 : std::stoll(digits);
    if (n <= 0) return {std::nullopt, EnterValid};
    if (n > balance) return {std::nullopt, Insufficient};
    // The test for a rate of zero or less must come first, as it keeps the remainder from dividing
    // by zero.
    if (conversionAmt <= 0 || n % conversionAmt != 0) return {std::nullopt, EnterValid};
    return {int(n / conversionAmt), ""};
}

void CoinConvertScript::Awake() { CC = Handle<CoinConvertScript>(this); }

void CoinConvertScript::Start() {
    if (auto* input = EnteredCoins.Get()) {
        input->onValueChanged.AddListener([this](const std::string& typed) { OnAmountChanged(typed); });
        input->onSelect.AddListener([this](const std::string&) {
            if (auto* field = EnteredCoins.Get()) field->SetText("");
        });
        // Only a refused amount is wiped when editing ends; a valid one has to stay, because
        // ConvertCoins reads it from the field later.
        input->onEndEdit.AddListener([this](const std::string&) {
            if (Shown(ErrorBox))
                if (auto* field = EnteredCoins.Get()) field->SetText("");
        });
    }
    if (auto* b = CC_Confirm_Btn.Get()) b->onClick.AddListener([this] { OnConfirm(); });
    if (auto* b = CoinsConvert_Back_Btn.Get()) b->onClick.AddListener([this] { Close(); });
}

void CoinConvertScript::OnEnable() {
    const bool enough = GameConstants::Current().totalCoins >= GameConstants::Current().minCoinConvertAmt;
    Write(errorCoinConversionText, enough ? "" : "Insufficient Coins for Conversion.");
    SetInteractable(CC_Confirm_Btn, enough);
    if (auto* input = EnteredCoins.Get()) input->interactable = enough;
    Write(EarnedGC, "");
    Write(coinBalanceText, std::to_string(GameConstants::Current().totalCoins));
    // Confirm starts locked and dimmed whatever the balance, until OnAmountChanged accepts an
    // amount.
    SetButton(CC_Confirm_Btn, false, kDimmed);
    onEnableLoad().Invoke();
}

void CoinConvertScript::OnDisable() {
    if (auto* input = EnteredCoins.Get()) input->SetText("");
}

// The back key closes the panel.
void CoinConvertScript::Update() {
    if (Runtime::Input::GetKeyDown(Runtime::Key::Escape)) Close();
}

void CoinConvertScript::Close() {
    PanelAnimation::ShowBackdrop(false);
    PanelAnimation::Pop(&node(), 0);
}

void CoinConvertScript::ShowError(const std::string& message) {
    Show(ErrorBox, true);
    if (Runtime::Node* box = ErrorBox.Get())
        if (Runtime::Node* first = box->Child(0))
            if (auto* text = first->GetComponent<Runtime::Text>()) text->text = message;
    Write(EarnedGC, "");
    SetInteractable(CC_Confirm_Btn, false);
}

void CoinConvertScript::OnAmountChanged(const std::string& typed) {
    const Verdict verdict = Judge(typed, GameConstants::Current().totalCoins, ConversionAmt);
    // Empty text has neither earnings nor a message, so it must be caught before the error branch,
    // which would open an empty error box.
    if (typed.empty()) {
        Write(EarnedGC, "");
        Show(ErrorBox, false);
        SetInteractable(CC_Confirm_Btn, false);
        return;
    }
    if (!verdict.earned) {
        ShowError(verdict.error);
        if (Runtime::Text* label = LabelOf(CC_Confirm_Btn.Get())) label->color = {1, 1, 1, kDimmed / 255.f};
        return;
    }
    Show(ErrorBox, false);
    Write(EarnedGC, std::to_string(*verdict.earned));
    SetButton(CC_Confirm_Btn, true, kOpaque);
}

void CoinConvertScript::OnConfirm() {
    onEnableLoad().Invoke();
    onRewardedAdShow().Invoke();
}

void CoinConvertScript::ConvertCoins() {
    ProgressLoading::Show();
    auto api = std::make_shared<CoinConversionAPI>();
    // The reply may arrive after this panel is destroyed, so the callback holds a handle, not a
    // bare pointer, and the overlay runs the request.
    Handle<CoinConvertScript> self(this);
    Runtime::Behaviour* runner = &Overlay::Device();
    api->ConvertCoins(
        *runner,
        [self](BackendReply<CoinConversionModel> answer) {
            if (auto* cc = self.Get()) {
                cc->CoinConversionResponse(std::move(answer.record));
            } else {
                // With the panel gone nobody else handles the reply, so the progress display is
                // taken down here.
                ProgressLoading::Hide();
            }
        },
        EnteredCoins ? EnteredCoins->GetText() : "");
}

void CoinConvertScript::CoinConversionResponse(std::shared_ptr<CoinConversionModel> reply) {
    ProgressLoading::Hide();
    if (!reply) {
        Runtime::Log::Error("CoinConvertScript :: CoinConversionResponse :: no reply");
    } else if (reply->response_code == 803) {
        LogoutUserPanelView::Show(reply->message.value_or(""));
    } else if (reply->response_code == 200) {
        // The amount announced is the preview text on screen, so it must be read before the last
        // line of this method clears it.
        RewardPopUps::Generate(Read(EarnedGC), 1);
        GameConstants::Current().totalCoins = reply->updatedCoins;
        GameConstants::Current().gamerCash = reply->updatedGamerCash;
        if (auto* home = UIManagerHomeScreen::Instance.Get()) home->UpdateToalCoins();
        Write(coinBalanceText, std::to_string(GameConstants::Current().totalCoins));
    } else {
        ErrorPopupPanelView::Show(reply->message.value_or(""), GameConstants::InvalidConversion);
    }
    if (auto* input = EnteredCoins.Get()) input->SetText("");
    Write(EarnedGC, "");
}

// --- the success panel ---------------------------------------------------------------------

void CoinSuccessScript::renderCoinSuccessModel(int updatedGamercash) {
    Write(convertedCoinsText, std::to_string(updatedGamercash) + " Dizud Eroz");
}

void CoinSuccessScript::OnEnable() { node().rect.localScale = Runtime::Vector3::One(); }

void CoinSuccessScript::Start() {
    if (auto* b = Done_Btn.Get())
        b->onClick.AddListener([this] {
            Runtime::Tween::Scale(node(), 0.f, 0.2f);
            PanelAnimation::ShowBackdrop(false);
            PanelAnimation::Pop(CoinConvertPanel.Get(), 0);
            Handle<Runtime::Node> self(&node());
            // The half-second delay outlasts the 0.2 second shrink, so the node is hidden only
            // once the animation has ended.
            Overlay::Device().Invoke("HideCoinSuccess", [self] { Show(self, false); }, 0.5f);
        });
}

}  // namespace Com::Zorvani::Pavrelo
