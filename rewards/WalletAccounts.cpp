/*
 * Listeners attached in the two Start methods drive the wallet panel. Typed text reaches
 * OnMobileChanged or OnNameChanged, which set the error boxes and end in CheckAdd, and that
 * decides whether Add_Btn can be pressed. AddAccount reads both inputs again and builds a row
 * under the scroll content. OnEnable resets the form when the panel is enabled.
 */
#include "rewards/WalletAccounts.h"

#include "rewards/RewardButtons.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Handle;
using namespace RewardUi;

namespace {
constexpr int kOpaque = 255, kDimmed = 120;
constexpr std::size_t kMobileLength = 10;

// Characters, not bytes: a name may hold letters beyond ASCII.
std::size_t Characters(const std::string& text) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9, so only C3
    // counts and the result is 1.
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// A name needs at least two characters, so the single space set by OnEnable can never pass.
bool ValidAccount(const std::string& name, const std::string& mobile) {
    return Characters(name) > 1 && Characters(mobile) == kMobileLength;
}
}  // namespace

void RedeemScript::Start() {
    if (auto* b = Wallet_Btn.Get()) b->onClick.AddListener([this] { Show(PaytmDetailsPanel, true); });
}

// An unset input reads as empty text, which ValidAccount refuses.
std::string SubRedeemScript::NameText() const { return Name_Input ? Name_Input->GetText() : std::string(); }
std::string SubRedeemScript::MobileText() const { return Mobile_Input ? Mobile_Input->GetText() : std::string(); }

void SubRedeemScript::Start() {
    if (auto* input = Mobile_Input.Get())
        input->onValueChanged.AddListener([this](const std::string& text) { OnMobileChanged(text); });
    if (auto* input = Name_Input.Get())
        input->onValueChanged.AddListener([this](const std::string& text) { OnNameChanged(text); });
    if (auto* b = AddAccount_Btn.Get()) b->onClick.AddListener([this] { Show(AddAccountPopUp, true); });
    if (auto* b = Add_Btn.Get()) b->onClick.AddListener([this] { AddAccount(); });
    if (auto* b = Back_Btn.Get()) b->onClick.AddListener([this] { Show(PaytmDetailsPanel, false); });
    if (auto* b = Done_Btn.Get())
        b->onClick.AddListener([this] {
            if (auto* input = Name_Input.Get()) input->SetText("");
            if (auto* input = Mobile_Input.Get()) input->SetText("");
            Show(AddAccountPopUp, false);
        });
    if (auto* b = Confirm_Btn.Get()) b->onClick.AddListener([this] { Show(SuccessPopUp, true); });
    if (auto* b = SuccessDone_Btn.Get())
        b->onClick.AddListener([this] {
            Show(SuccessPopUp, false);
            Show(PaytmDetailsPanel, false);
        });
}

void SubRedeemScript::OnEnable() {
    // The delayed call captures the handle, not this, and looks the target up again when it runs.
    Handle<Runtime::ScrollRect> scroll = AccountsScroll;
    Invoke("ScrollToTop", [scroll] {
        if (auto* s = scroll.Get()) s->SetVerticalNormalizedPosition(1);
    }, 0.25f);
    if (auto* input = Name_Input.Get()) input->SetText(" ");
    if (auto* input = Mobile_Input.Get()) input->SetText(" ");
    // The button and error boxes are set after the inputs: OnMobileChanged would show its error
    // for a text of one space.
    SetButton(Add_Btn, false, kDimmed);
    Show(MobileErrorBox, false);
    // The single space above is no name the player typed: an untouched form shows no error.
    Show(NameErrorBox, false);
}

void SubRedeemScript::OnMobileChanged(const std::string& mobile) {
    const std::size_t n = Characters(mobile);
    // Lengths 0 and 10 get past this test; 9 or 11 show the error. An empty number hides the box,
    // yet CheckAdd still keeps the button off.
    if ((n >= 1 && n < kMobileLength) || n > kMobileLength) {
        Show(MobileErrorBox, true);
        SetInteractable(Add_Btn, false);
        return;
    }
    Show(MobileErrorBox, false);
    if (Runtime::Text* label = LabelOf(Add_Btn.Get())) label->color = {1, 1, 1, kOpaque / 255.f};
    CheckAdd();
}

void SubRedeemScript::OnNameChanged(const std::string& name) {
    Show(NameErrorBox, Characters(name) == 1);
    CheckAdd();
}

// Reads both inputs, whichever one changed, so a valid name alone cannot enable the button.
void SubRedeemScript::CheckAdd() { SetInteractable(Add_Btn, ValidAccount(NameText(), MobileText())); }

void SubRedeemScript::AddAccount() {
    const std::string name = NameText(), mobile = MobileText();
    Runtime::Node* list = AccountsScroll ? AccountsScroll->content : nullptr;
    // Tested before use: calling an empty accountRow would throw. A refused account adds no row
    // and shows no message.
    if (!ValidAccount(name, mobile) || !accountRow || !list) return;
    Runtime::Node& row = list->AddChild(accountRow());
    row.rect.localScale = {1, 1, 0};
    if (Runtime::Node* label = row.Child(1))
        if (auto* text = label->GetComponent<Runtime::Text>()) text->text = name;
    if (Runtime::Node* number = row.Child(2))
        if (auto* text = number->GetComponent<Runtime::Text>()) text->text = mobile;
    if (Runtime::Node* remove = row.Find("Delete_Btn"))
        if (auto* b = remove->GetComponent<Runtime::Button>()) {
            // Each row's listener holds a handle to its own row, so a click removes that row alone
            // and does nothing once the row is gone.
            Handle<Runtime::Node> self(&row);
            b->onClick.AddListener([self] {
                if (auto* r = self.Get()) r->Destroy();
            });
        }
}

}  // namespace Com::Zorvani::Pavrelo
