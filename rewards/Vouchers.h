#pragma once
// Gift vouchers bought with Dizud Eroz: the redeem panel with its catalogue, one entry per
// product, and the chooser of denomination and quantity.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/core/Wiring.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ListView.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"
#include "wirerecords/VoucherRecords.h"

namespace Com::Zorvani::Pavrelo {

// A product as the catalogue offers it.
struct VoucherProduct {
    std::string name;
    std::string amount;
    std::string sku;
    std::string logo;
    std::vector<std::string> denominations;  // whole numbers, in the order to step through
};

namespace VoucherRules {
// A denomination is a whole positive number of Dizud Eroz that fits 32 bits.
std::optional<int> Denomination(const std::string& text);
// The products that can be offered: each with its whole-number denominations only, and
// none left without one.
std::vector<VoucherProduct> Offered(const std::vector<QuickSilverValues>& catalogue);
// The whole input matches the order form's e-mail pattern.
bool IsEmail(const std::string& text);
}  // namespace VoucherRules

// One catalogue entry (a row of the list, bound to a product).
class Voucher_Item : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Text> BrandName, VoucherValue, GC_Amt;
    Runtime::Handle<Runtime::Image> BrandLogoBase_Img;
    Runtime::Handle<Runtime::Button> Voucher_btn;
    std::vector<std::string> FetchedVoucherValues;
    std::string SKUI;
    int index = -1;
};

class Redeem : public Runtime::Behaviour, public Runtime::ListDataSource {
public:
    static inline Runtime::DeviceValue<Runtime::Handle<Redeem>> redeem;

    void OnCatalogue(std::shared_ptr<QuickSilverModel> reply);
    void OnVoucherTapped(Voucher_Item& item);
    const std::vector<VoucherProduct>& Products() const { return products_; }

    int RowCount() override { return int(products_.size()); }
    std::unique_ptr<Runtime::Node> MakeRow() override;
    void BindRow(Runtime::Node& row, int index) override;

    Runtime::Handle<Runtime::Text> GameCash;
    Runtime::Handle<Runtime::ScrollRect> VouchersScroll;
    Runtime::Handle<Runtime::ListView> parentTransform;  // where the entries are
    Runtime::Handle<Runtime::Node> VoucherDetailPanel;
    Runtime::Handle<Voucher_Item> SelectedVoucher;
    // Makes one entry: a node carrying a wired Voucher_Item.
    std::function<std::unique_ptr<Runtime::Node>()> voucherItem;
    std::string logoPlaceholder;  // the sprite an entry shows until its logo arrives

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(GameCash), LUDO_FIELD(VouchersScroll), LUDO_FIELD(parentTransform),
                LUDO_FIELD(VoucherDetailPanel), LUDO_FIELD(voucherItem)};
    }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<VoucherProduct> products_;
};

// The chooser of denomination and quantity.
class VoucherDetails : public Runtime::Behaviour {
public:
    static inline Runtime::DeviceValue<Runtime::Handle<VoucherDetails>> instance;

    void AssignValues();
    void NextDenomination();
    void PreviousDenomination();
    void Plus();
    void Minus();

    Runtime::Handle<Voucher_Item> clickedVoucher;
    std::vector<std::string> VoucherValues;
    int VoucherValueIndex = 0;
    int VoucherQuantity = 0;
    int MaxVoucherQuantity = 0;
    std::string VoucherSKUI;

    Runtime::Handle<Runtime::Text> BrandName, VoucherValue_Txt, VoucherQuantity_Txt;
    Runtime::Handle<Runtime::Image> BrandLogo;
    Runtime::Handle<Runtime::Button> VoucherValueInc_Btn, VoucherValueDec_Btn, Plus_Btn, Minus_Btn, Next_Btn,
        VoucherDetailBack_Btn, InsufficientBack_Btn;
    Runtime::Handle<Runtime::Node> InsufficientBalancePanel, EnterPlayerDetailsPanel;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(BrandName), LUDO_FIELD(VoucherValue_Txt), LUDO_FIELD(VoucherQuantity_Txt),
                LUDO_FIELD(VoucherValueInc_Btn), LUDO_FIELD(VoucherValueDec_Btn), LUDO_FIELD(Plus_Btn),
                LUDO_FIELD(Minus_Btn), LUDO_FIELD(Next_Btn), LUDO_FIELD(VoucherDetailBack_Btn),
                LUDO_FIELD(InsufficientBalancePanel), LUDO_FIELD(InsufficientBack_Btn),
                LUDO_FIELD(EnterPlayerDetailsPanel)};
    }
    void Awake() override;
    void Start() override;
    void OnEnable() override { AssignValues(); }
    void Update() override;

private:
    void ShowDenomination();
    int Denomination() const;
};

}  // namespace Com::Zorvani::Pavrelo
