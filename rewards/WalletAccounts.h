#pragma once
// The wallet-account panel of the redeem panel: the player lists wallet accounts (a name and
// a mobile number). It lives on the screen only: nothing is sent and nothing is kept.
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/core/Wiring.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

// On the redeem panel: its wallet button shows the account panel.
class RedeemScript : public Runtime::Behaviour {
public:
    static inline Runtime::DeviceValue<Runtime::Handle<RedeemScript>> RS;

    Runtime::Handle<Runtime::Button> Wallet_Btn;
    Runtime::Handle<Runtime::Node> PaytmDetailsPanel;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(Wallet_Btn), LUDO_FIELD(PaytmDetailsPanel)};
    }
    void Awake() override { RS = Runtime::Handle<RedeemScript>(this); }
    void Start() override;
};

// The account form on `PaytmDetailsPanel`: the account list, the add-account pop-up with its
// two inputs, and the confirmation.
class SubRedeemScript : public Runtime::Behaviour {
public:
    // An account row: child 0 its picture, child 1 the name, child 2 the mobile number, and
    // a "Delete_Btn" button below it.
    std::function<std::unique_ptr<Runtime::Node>()> accountRow;

    Runtime::Handle<Runtime::Node> PaytmDetailsPanel, AddAccountPopUp, SuccessPopUp;
    Runtime::Handle<Runtime::ScrollRect> AccountsScroll;  // rows go into its content
    Runtime::Handle<Runtime::InputField> Name_Input, Mobile_Input;
    Runtime::Handle<Runtime::Node> NameErrorBox, MobileErrorBox;
    Runtime::Handle<Runtime::Button> AddAccount_Btn, Add_Btn, Done_Btn, Back_Btn, Confirm_Btn, SuccessDone_Btn;

    // Adds the typed account, when it is a valid one.
    void AddAccount();

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(PaytmDetailsPanel), LUDO_FIELD(AddAccountPopUp),
                LUDO_FIELD(SuccessPopUp),      LUDO_FIELD(AccountsScroll), LUDO_FIELD(Name_Input),
                LUDO_FIELD(Mobile_Input),      LUDO_FIELD(NameErrorBox),   LUDO_FIELD(MobileErrorBox),
                LUDO_FIELD(AddAccount_Btn),    LUDO_FIELD(Add_Btn),        LUDO_FIELD(Done_Btn),
                LUDO_FIELD(Back_Btn),          LUDO_FIELD(Confirm_Btn),    LUDO_FIELD(SuccessDone_Btn)};
    }
    void Start() override;
    void OnEnable() override;

private:
    void OnMobileChanged(const std::string& mobile);
    void OnNameChanged(const std::string& name);
    void CheckAdd();
    std::string NameText() const;
    std::string MobileText() const;
};

}  // namespace Com::Zorvani::Pavrelo
