/*
 * Takes the email address and phone number for a voucher and sends the order. OnEnable copies the
 * voucher's texts from the chooser panel, Update enables the Next button once both inputs fit,
 * PlaceOrder sends the request, and OnOrderReply shows the result and takes over the new balance.
 * Two flags guard this: placed_ allows one order per opening of the form, and busy_ lets one reply
 * through per order.
 */
#include "rewards/UserDetails.h"

#include "backend/endpoints/LeaderboardEndpoints.h"
#include "engine/GameConstants.h"
#include "home/UIManagerHomeScreen.h"
#include "rewards/RewardButtons.h"
#include "rewards/Vouchers.h"
#include "runtime/platform/Log.h"
#include "ui/Overlay.h"
#include "ui/PanelAnimation.h"

namespace Com::Zorvani::Pavrelo::Product {

using Runtime::Handle;
using namespace RewardUi;

namespace {
constexpr const char* NotRedeemed = "Voucher not redeemed successfully.";

// Counts characters rather than bytes by skipping UTF-8 continuation bytes, whose top bits are 10:
// "é" is two bytes and counts as one.
std::size_t Characters(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

void UserDetails::Awake() { instance = Handle<UserDetails>(this); }

void UserDetails::Start() {
    if (auto* email = Email_Input.Get())
        email->onEndEdit.AddListener([this](const std::string& text) {
            // An empty field shows no error, though Update still keeps the button off.
            Show(EmailError, !text.empty() && !VoucherRules::IsEmail(text));
        });
    if (auto* phone = Phone_Input.Get())
        phone->onEndEdit.AddListener([this](const std::string& text) {
            const std::size_t n = Characters(text);
            Show(PhoneError, n >= 1 && n <= 9);
        });
    if (auto* b = Next_btn.Get()) b->onClick.AddListener([this] { PlaceOrder(); });
    if (auto* b = Back_btn.Get())
        b->onClick.AddListener([this] {
            PanelAnimation::Pop(&node(), 0);
        });
}

void UserDetails::OnEnable() {
    placed_ = false;
    SetInteractable(Next_btn, false);
    VoucherDetails* chooser = VoucherDetails::instance.Get();
    const std::string quantity = chooser ? Read(chooser->VoucherQuantity_Txt) : "0";
    Write(VoucherName_Txt, chooser ? Read(chooser->BrandName) : "");
    Write(VoucherQuantity_Txt, quantity);
    const int denomination =
        chooser ? VoucherRules::Denomination(Read(chooser->VoucherValue_Txt)).value_or(0) : 0;
    const int count = VoucherRules::Denomination(quantity).value_or(0);
    // Multiplied as long long, since the product may not fit an int; 3 vouchers of 500 give 1500.
    // A text that yields no number counts as 0.
    Write(VoucherPrice_Txt, std::to_string(static_cast<long long>(count) * denomination));
    Show(PhoneError, false);
}

void UserDetails::OnDisable() {
    if (auto* e = Email_Input.Get()) e->SetText("");
    if (auto* p = Phone_Input.Get()) p->SetText("");
    Write(VoucherName_Txt, "");
    Write(VoucherQuantity_Txt, "");
    Write(VoucherPrice_Txt, "");
    Show(EmailError, false);
    Show(PhoneError, false);
}

void UserDetails::Update() {
    const std::string mobile = Phone_Input ? Phone_Input->GetText() : "";
    const std::string email = Email_Input ? Email_Input->GetText() : "";
    // Worked out anew on each update, so the button follows the typing and stays off once an order
    // is sent.
    SetInteractable(Next_btn, !placed_ && Characters(mobile) == 10 && VoucherRules::IsEmail(email));
}

void UserDetails::ShowBusy(bool shown) {
    if (Runtime::Node* loader = LoaderPanel.Get()) {
        loader->SetActive(true);
        if (Runtime::Node* indicator = loader->Child(0)) indicator->SetActive(shown);
        if (!shown) loader->SetActive(false);
    }
}

void UserDetails::PlaceOrder() {
    if (placed_) return;
    VoucherDetails* chooser = VoucherDetails::instance.Get();
    Voucher_Item* product = chooser ? chooser->clickedVoucher.Get() : nullptr;
    const auto price = chooser ? VoucherRules::Denomination(Read(chooser->VoucherValue_Txt)) : std::nullopt;
    const auto quantity = chooser ? VoucherRules::Denomination(Read(chooser->VoucherQuantity_Txt)) : std::nullopt;
    // Nothing has been sent and neither flag is set yet, so Next can be pressed again.
    if (!product || !price || !quantity) {
        ShowResult("Error!", NotRedeemed);
        return;
    }
    busy_ = true;
    // Set before sending, so that a second press returns at the top. The reply does not clear it;
    // opening the form again does.
    placed_ = true;
    ShowBusy(true);
    auto api = std::make_shared<CreateVoucherAPI>();
    Handle<UserDetails> self(this);
    // The overlay runs the request rather than this form, which may be closed before the reply
    // comes.
    Runtime::Behaviour* runner = &Overlay::Device();
    api->SendCreateVoucher(
        *runner,
        [self](BackendReply<CreateVoucherModel> answer) {
            if (auto* form = self.Get()) form->OnOrderReply(std::move(answer.record));
        },
        Email_Input ? Email_Input->GetText() : "", Phone_Input ? Phone_Input->GetText() : "", chooser->VoucherSKUI,
        std::to_string(*price), std::to_string(*quantity));
}

void UserDetails::OnOrderReply(std::shared_ptr<CreateVoucherModel> reply) {
    // A reply with no order waiting is ignored, so one order cannot show two results.
    if (!busy_) return;
    busy_ = false;
    ShowBusy(false);
    const std::string code = reply ? reply->response_code.value_or("") : "";
    // A missing reply leaves code empty, so reply is not null once a code matches.
    if ((code == "200" || code == "6200") && reply->response) {
        // The new balance comes from the server and is not computed here. It must be stored before
        // the redeem panel's text below reads it back.
        GameConstants::Current().gamerCash = reply->response->updated_gamerCash;
        // The balances on screen follow the order at once.
        if (auto* home = UIManagerHomeScreen::Instance.Get()) home->UpdateToalCoins();
        if (auto* redeem = Redeem::redeem.Get())
            Write(redeem->GameCash, "Your Balance - " + std::to_string(GameConstants::Current().gamerCash));
        // Both codes bring a new balance, but with 6200 the order is still being processed.
        if (code == "200")
            ShowResult("Congratulations!", "Voucher redeemed successfully and sent to your email.");
        else
            ShowResult("Processing", "Voucher request is processing. Check status in transaction history.");
        return;
    }
    if (code == "803") {
        ShowResult("Error!", NotRedeemed);
        return;
    }
    // Any other answer, or none: the order did not go through.
    const std::string message = reply && reply->message && !reply->message->empty() ? *reply->message : NotRedeemed;
    ShowResult("Error!", message);
}

void UserDetails::ShowResult(const std::string& header, const std::string& info) {
    Write(SuccessPopHeader, header);
    Write(SuccessPopInfo, info);
    PanelAnimation::Pop(SuccessPanel.Get(), 1);
}

}  // namespace Com::Zorvani::Pavrelo::Product

namespace Com::Zorvani::Pavrelo {

void VoucherRedeemPopUp::Start() {
    if (auto* b = Done_Btn.Get())
        b->onClick.AddListener([this] {
            // The result, the form and the voucher's details close together, so the player need
            // not step back through them.
            PanelAnimation::Pop(SuccessPanel.Get(), 0);
            PanelAnimation::Pop(EnterPlayerDetailsPanel.Get(), 0);
            PanelAnimation::Pop(VoucherDetailPanel.Get(), 0);
        });
}

}  // namespace Com::Zorvani::Pavrelo
