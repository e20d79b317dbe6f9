/*
 * Turns the voucher catalogue into a list the player can tap, then lets them choose a denomination
 * and a quantity their balance covers. Opening the redeem panel requests the catalogue, and the
 * reply is filtered into products_, which the list view reads back through RowCount, MakeRow and
 * BindRow. A tap stores the row in SelectedVoucher, and the chooser copies its values from there
 * when it is enabled. The chooser finds the redeem panel through the handle Redeem::Awake sets, so
 * that has to run first.
 */
#include "rewards/Vouchers.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <regex>

#include "backend/DeploymentSettings.h"
#include "backend/endpoints/LeaderboardEndpoints.h"
#include "backend/frame/WebServiceRequest.h"
#include "engine/GameConstants.h"
#include "net/pictures/PictureLoader.h"
#include "rewards/RewardButtons.h"
#include "runtime/platform/Log.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/Overlay.h"
#include "ui/PanelAnimation.h"
#include "ui/ProgressLoading.h"
#include "runtime/core/Guard.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Handle;
using Runtime::Node;
using namespace RewardUi;

// --- rules -----------------------------------------------------------------------------

std::optional<int> VoucherRules::Denomination(const std::string& text) {
    // INT_MAX has ten digits, so longer text is refused before parsing. Ten digits give at most
    // 9999999999, which long long holds, so stoll cannot overflow.
    if (text.empty() || text.size() > 10) return std::nullopt;
    // Signs, spaces and decimal points fail here, so "50.00" gives nullopt. The lambda takes
    // unsigned char because isdigit is undefined for negative char values.
    if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) return std::nullopt;
    const long long n = std::stoll(text);
    if (n <= 0 || n > INT_MAX) return std::nullopt;
    return int(n);
}

// Denominations keep the catalogue's order, so {"100", "12.5", "250"} becomes {"100", "250"}.
// Missing texts become empty strings and do not exclude a product.
std::vector<VoucherProduct> VoucherRules::Offered(const std::vector<QuickSilverValues>& catalogue) {
    std::vector<VoucherProduct> offered;
    for (const QuickSilverValues& item : catalogue) {
        VoucherProduct product{item.name.value_or(""), item.amount.value_or(""), item.sku.value_or(""),
                               item.images && item.images->base ? *item.images->base : "", {}};
        if (item.price && item.price->denominations)
            for (const std::string& d : *item.price->denominations)
                if (Denomination(d)) product.denominations.push_back(d);
        if (product.denominations.empty()) {
            Runtime::Log::Info("Redeem :: " + product.name + " has no whole-number denomination and is not offered");
            continue;
        }
        offered.push_back(std::move(product));
    }
    return offered;
}

bool VoucherRules::IsEmail(const std::string& text) {
    // The order form's pattern; std::regex wants the hyphen of a class at its edge.
    static const std::regex pattern(
        R"(^([\w.-]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([-\w]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)");
    return std::regex_match(text, pattern);
}

// --- the redeem panel ------------------------------------------------------------------------

namespace {
// A logo the game's own backend serves is fetched under its pinned key, like every other
// request to it; any other address gets the usual certificate check.
Net::PictureOptions LogoOptions(const std::string& url) {
    Net::PictureOptions options;
    const std::string& root = DeploymentSettings::Current().apiRoot;
    // rfind from position 0 tests for a prefix without searching the rest of the address. Any
    // address starts with an empty root, so the first test keeps an unset root from matching them
    // all.
    if (!root.empty() && url.rfind(root, 0) == 0) {
        // This request is not sent here; it is built to take over its certificate handler and pool
        // key.
        auto pinned = MakePinnedRequest(Net::HttpMethod::Get, url);
        options.certificateHandler = pinned.certificateHandler;
        options.poolKey = pinned.poolKey;
    }
    return options;
}
}  // namespace

void Redeem::Awake() {
    redeem = Handle<Redeem>(this);
    if (auto* list = parentTransform.Get()) list->dataSource = this;
}

void Redeem::OnEnable() {
    ProgressLoading::Show();
    Write(GameCash, "Your Balance - " + std::to_string(GameConstants::Current().gamerCash));
    // Opening starts from the first child again, with the second and third hidden.
    for (std::size_t i = 0; i < 3; ++i)
        if (Node* child = node().Child(i)) child->SetActive(i == 0);
    auto api = std::make_shared<QuickSilverAPI>();
    Handle<Redeem> self(this);
    Runtime::Behaviour* runner = &Overlay::Device();
    // The panel may be gone when the reply comes, so it is reached through a handle. OnCatalogue
    // hides the progress display itself; the other branch does so when there is no panel left to
    // call.
    api->FetchQuickSilverData(*runner, [self](BackendReply<QuickSilverModel> answer) {
        if (auto* r = self.Get()) {
            r->OnCatalogue(std::move(answer.record));
        } else {
            ProgressLoading::Hide();
        }
    });
    Handle<Runtime::ScrollRect> scroll = VouchersScroll;
    Invoke("ScrollToTop", [scroll] {
        if (auto* s = scroll.Get()) s->SetVerticalNormalizedPosition(1);
    }, 0.1f);
}

// Closing drops the entries; the next opening asks for the catalogue again.
void Redeem::OnDisable() {
    // The products go first, because the reload then finds a RowCount of 0 and empties the list.
    products_.clear();
    if (auto* list = parentTransform.Get()) list->ReloadData();
}

// The progress display is hidden before any check, so no early return leaves it on screen.
void Redeem::OnCatalogue(std::shared_ptr<QuickSilverModel> reply) {
    ProgressLoading::Hide();
    if (!reply) {
        Runtime::Log::Error("Redeem :: OnCatalogue :: no reply");
        return;
    }
    if (!reply->status) {
        ErrorPopupPanelView::Show(reply->message.value_or(""), "Error");
        return;
    }
    // A reply to an opening that has since been closed fills nothing.
    if (!node().ActiveInHierarchy()) return;
    products_ = VoucherRules::Offered(reply->response.value_or(std::vector<QuickSilverValues>{}));
    if (auto* list = parentTransform.Get()) list->ReloadData();
}

// The tap listener is added once, when the row is made, and it passes on the entry and not a
// product. Binding the row to another product therefore needs no new listener.
std::unique_ptr<Node> Redeem::MakeRow() {
    LUDO_GUARD_RETURN(voucherItem, nullptr);
    std::unique_ptr<Node> row = voucherItem();
    if (auto* item = row->GetComponent<Voucher_Item>())
        if (auto* button = item->Voucher_btn.Get()) {
            Handle<Voucher_Item> entry(item);
            Handle<Redeem> self(this);
            button->onClick.AddListener([entry, self] {
                if (entry && self) self->OnVoucherTapped(*entry);
            });
        }
    return row;
}

// The chooser later reads the denominations and SKUI from the entry, so they are copied here along
// with the visible texts. An index outside products_ leaves the row as it was.
void Redeem::BindRow(Node& row, int index) {
    auto* item = row.GetComponent<Voucher_Item>();
    if (!item || index < 0 || index >= int(products_.size())) return;
    const VoucherProduct& product = products_[std::size_t(index)];
    item->index = index;
    Write(item->BrandName, product.name);
    Write(item->GC_Amt, product.amount);
    Write(item->VoucherValue, product.amount);
    item->FetchedVoucherValues = product.denominations;
    item->SKUI = product.sku;
    if (auto* logo = item->BrandLogoBase_Img.Get()) {
        // A failed download leaves the entry with the placeholder.
        logo->sprite = logoPlaceholder.empty() ? nullptr : Runtime::Resources::Device().Load(logoPlaceholder);
        if (!product.logo.empty()) Net::PictureLoader::Device().LoadInto(*logo, product.logo, LogoOptions(product.logo));
    }
}

// The selection is stored before the panel is popped, because the chooser reads it in AssignValues
// when it is enabled.
void Redeem::OnVoucherTapped(Voucher_Item& item) {
    SelectedVoucher = Handle<Voucher_Item>(&item);
    PanelAnimation::Pop(VoucherDetailPanel.Get(), 1);
    Handle<Runtime::ScrollRect> scroll = VouchersScroll;
    Invoke("ScrollToTop", [scroll] {
        if (auto* s = scroll.Get()) s->SetVerticalNormalizedPosition(1);
    }, 0.1f);
}

// --- the chooser -----------------------------------------------------------------------------

void VoucherDetails::Awake() { instance = Handle<VoucherDetails>(this); }

void VoucherDetails::Start() {
    auto on = [](Handle<Runtime::Button>& b, std::function<void()> fn) {
        if (auto* button = b.Get()) button->onClick.AddListener(std::move(fn));
    };
    on(VoucherValueInc_Btn, [this] { NextDenomination(); });
    on(VoucherValueDec_Btn, [this] { PreviousDenomination(); });
    on(Plus_Btn, [this] { Plus(); });
    on(Minus_Btn, [this] { Minus(); });
    on(Next_Btn, [this] {
        PanelAnimation::Pop(EnterPlayerDetailsPanel.Get(), 1);
    });
    on(VoucherDetailBack_Btn, [this] {
        PanelAnimation::Pop(&node(), 0);
    });
    on(InsufficientBack_Btn, [this] {
        PanelAnimation::Pop(InsufficientBalancePanel.Get(), 0);
        PanelAnimation::Pop(&node(), 0);
    });
}

// 0 means there is no usable denomination: the index is outside the list or the text is not a
// whole number. ShowDenomination relies on this to avoid dividing by zero.
int VoucherDetails::Denomination() const {
    if (VoucherValueIndex < 0 || VoucherValueIndex >= int(VoucherValues.size())) return 0;
    return VoucherRules::Denomination(VoucherValues[std::size_t(VoucherValueIndex)]).value_or(0);
}

// The quantity restarts at 0 because the maximum depends on the denomination. A balance of 250
// allows 250 / 100 = 2 vouchers of 100, but none of 500.
void VoucherDetails::ShowDenomination() {
    Write(VoucherValue_Txt, VoucherValueIndex < int(VoucherValues.size()) ? VoucherValues[std::size_t(VoucherValueIndex)] : "");
    VoucherQuantity = 0;
    Write(VoucherQuantity_Txt, "0");
    const int d = Denomination();
    MaxVoucherQuantity = d > 0 ? GameConstants::Current().gamerCash / d : 0;
}

// The values are copied, so rebinding the tapped row does not change an open chooser. Without a
// panel or an entry the list is empty and the maximum becomes 0.
void VoucherDetails::AssignValues() {
    Redeem* redeem = Redeem::redeem.Get();
    clickedVoucher = redeem ? redeem->SelectedVoucher : Handle<Voucher_Item>();
    Voucher_Item* item = clickedVoucher.Get();
    VoucherValues = item ? item->FetchedVoucherValues : std::vector<std::string>{};
    VoucherSKUI = item ? item->SKUI : "";
    Write(BrandName, item ? Read(item->BrandName) : "");
    if (auto* logo = BrandLogo.Get())
        if (item && item->BrandLogoBase_Img) logo->sprite = item->BrandLogoBase_Img->sprite;
    VoucherValueIndex = 0;
    ShowDenomination();
    if (MaxVoucherQuantity < 1) {
        MaxVoucherQuantity = 0;
        PanelAnimation::Pop(InsufficientBalancePanel.Get(), 1);
    }
    SetInteractable(VoucherValueDec_Btn, false);
    SetInteractable(VoucherValueInc_Btn, true);
    SetInteractable(Plus_Btn, true);
    SetInteractable(Minus_Btn, true);
}

// Next follows the displayed quantity text, so anything that writes the text also decides whether
// the player can go on.
void VoucherDetails::Update() {
    const bool chosen = Read(VoucherQuantity_Txt) != "0";
    SetButton(Next_Btn, chosen, chosen ? 255 : 100);
    // The denomination steps enable Plus without looking at the maximum; this turns it off again
    // when the balance buys none.
    if (MaxVoucherQuantity == 0) SetInteractable(Plus_Btn, false);
    // The steppers look as usable as they are.
    for (auto* b : {&VoucherValueInc_Btn, &VoucherValueDec_Btn, &Plus_Btn, &Minus_Btn})
        if (auto* button = b->Get()) SetButton(*b, button->interactable, button->interactable ? 255 : 100);
}

// The index moves before ShowDenomination, which reads it. With three denominations, stepping from
// index 1 to 2 reaches the last one and turns the increase button off.
void VoucherDetails::NextDenomination() {
    if (VoucherValueIndex + 1 >= int(VoucherValues.size())) return;
    ++VoucherValueIndex;
    ShowDenomination();
    SetInteractable(Minus_Btn, false);
    SetInteractable(Plus_Btn, true);
    if (VoucherValueIndex + 1 == int(VoucherValues.size())) SetInteractable(VoucherValueInc_Btn, false);
    SetInteractable(VoucherValueDec_Btn, true);
}

void VoucherDetails::PreviousDenomination() {
    if (VoucherValueIndex <= 0) return;
    --VoucherValueIndex;
    ShowDenomination();
    SetInteractable(Minus_Btn, false);
    SetInteractable(Plus_Btn, true);
    if (VoucherValueIndex == 0) SetInteractable(VoucherValueDec_Btn, false);
    SetInteractable(VoucherValueInc_Btn, VoucherValueIndex + 1 < int(VoucherValues.size()));
}

// The quantity stays between 0 and the maximum. With a maximum of 2, the second tap turns Plus
// off, and a tap on Minus turns it on again.
void VoucherDetails::Plus() {
    if (VoucherQuantity >= MaxVoucherQuantity) return;
    ++VoucherQuantity;
    Write(VoucherQuantity_Txt, std::to_string(VoucherQuantity));
    if (VoucherQuantity == MaxVoucherQuantity) SetInteractable(Plus_Btn, false);
    SetInteractable(Minus_Btn, true);
}

void VoucherDetails::Minus() {
    if (VoucherQuantity <= 0) return;
    --VoucherQuantity;
    Write(VoucherQuantity_Txt, std::to_string(VoucherQuantity));
    if (VoucherQuantity == 0) SetInteractable(Minus_Btn, false);
    if (VoucherQuantity < MaxVoucherQuantity) SetInteractable(Plus_Btn, true);
}

}  // namespace Com::Zorvani::Pavrelo
