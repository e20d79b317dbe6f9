#pragma once
// The contact form that places a voucher order, and the Done button of its result panel.
#include <memory>
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/core/Wiring.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "wirerecords/VoucherRecords.h"

namespace Com::Zorvani::Pavrelo::Product {

class UserDetails : public Runtime::Behaviour {
public:
    static inline Runtime::DeviceValue<Runtime::Handle<UserDetails>> instance;
    void PlaceOrder();
    void OnOrderReply(std::shared_ptr<CreateVoucherModel> reply);
    bool Busy() const { return busy_; }

    Runtime::Handle<Runtime::InputField> Email_Input, Phone_Input;
    Runtime::Handle<Runtime::Node> EmailError, PhoneError;
    Runtime::Handle<Runtime::Text> VoucherName_Txt, VoucherQuantity_Txt, VoucherPrice_Txt;
    Runtime::Handle<Runtime::Button> Next_btn, Back_btn;
    Runtime::Handle<Runtime::Node> LoaderPanel;  // child 0: the busy indicator
    Runtime::Handle<Runtime::Node> SuccessPanel;
    Runtime::Handle<Runtime::Text> SuccessPopHeader, SuccessPopInfo;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(Email_Input), LUDO_FIELD(Phone_Input), LUDO_FIELD(EmailError), LUDO_FIELD(PhoneError),
                LUDO_FIELD(VoucherName_Txt), LUDO_FIELD(VoucherQuantity_Txt), LUDO_FIELD(VoucherPrice_Txt),
                LUDO_FIELD(Next_btn), LUDO_FIELD(Back_btn), LUDO_FIELD(LoaderPanel), LUDO_FIELD(SuccessPanel),
                LUDO_FIELD(SuccessPopHeader), LUDO_FIELD(SuccessPopInfo)};
    }
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowBusy(bool shown);
    void ShowResult(const std::string& header, const std::string& info);
    bool busy_ = false;
    // An order was placed from this opening of the form: one tap, one order, whatever the
    // reply and however fast it comes; the form takes another once it is opened again.
    bool placed_ = false;
};

}  // namespace Com::Zorvani::Pavrelo::Product

namespace Com::Zorvani::Pavrelo {

// The result panel's Done button: back to the catalogue.
class VoucherRedeemPopUp : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Button> Done_Btn;
    Runtime::Handle<Runtime::Node> SuccessPanel, EnterPlayerDetailsPanel, VoucherDetailPanel;

protected:
    void Start() override;
};

}  // namespace Com::Zorvani::Pavrelo
