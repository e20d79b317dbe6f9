// The reward panels, drawn with the panel kit. Node names are the names of the fields
// that hold them.
#include "scenes/RewardsPanels.h"

#include <cmath>

#include "backend/DeploymentSettings.h"
#include "home/UserProfile.h"
#include "kit/Kit.h"
#include "kit/Modal.h"
#include "rewards/CoinConvertScript.h"
#include "rewards/Gift.h"
#include "rewards/SpinWheel.h"
#include "rewards/StandInAdService.h"
#include "rewards/TransHistory.h"
#include "rewards/UserDetails.h"
#include "rewards/Vouchers.h"
#include "rewards/WalletAccounts.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/ListView.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Sprite.h"
#include "scenes/HomeArt.h"
#include "ui/Overlay.h"

namespace Com::Zorvani::Pavrelo::Scenes {

using Runtime::Color;
using Runtime::Handle;
using Runtime::Node;
using Runtime::Vector2;
namespace K = Kit;

namespace {

// Paths of sprites that have no picture file here: RegisterArt draws them as plain shapes and
// registers them under these names. A panel or row that uses one relies on RegisterArt having run
// before it is built.
constexpr const char* StatusSuccess = "Rewards/StatusSuccess";
constexpr const char* StatusPending = "Rewards/StatusPending";
constexpr const char* StatusFailed = "Rewards/StatusFailed";
constexpr const char* Segment = "Rewards/Segment";
constexpr const char* LogoPlaceholder = "Rewards/LogoPlaceholder";

// The colours alternate by segment index. With eight segments the count is even, so segment 8
// (index 7, second colour) also differs from segment 1 (index 0, first colour) where the circle
// closes.
const Color kSegmentColours[2] = {Color::Hex(0x2f80ed), Color::Hex(0x9b51e0)};

// Registers the shapes once per device resources. The Segment sprite serves as the mark that this
// has been done: if it loads, the function returns at once, so building the panels again does not
// register the same paths twice. A sprite added here must therefore be registered in the same run
// as Segment.
void RegisterArt() {
    auto& resources = Runtime::Resources::Device();
    if (resources.Load(Segment)) return;
    auto disc = [&](const char* path, Color fill) {
        Runtime::Sprite s;
        s.path = path;
        s.shape = Runtime::Sprite::Shape::Circle;
        s.fill = fill;
        resources.Register(std::move(s));
    };
    // White, because the colour is given by each image that uses the disc: the wheel tints it blue
    // or purple per segment and the hub uses the accent colour. The status discs below carry their
    // own fill instead.
    disc(Segment, Color::White());
    disc(StatusSuccess, K::Style().colour.go);
    disc(StatusPending, K::Style().colour.accent);
    disc(StatusFailed, K::Style().colour.stop);
    Runtime::Sprite placeholder;
    placeholder.path = LogoPlaceholder;
    placeholder.shape = Runtime::Sprite::Shape::RoundedRect;
    placeholder.fill = Color::Hex(0x3a4f7a);
    placeholder.cornerRadius = 0.2f;
    resources.Register(std::move(placeholder));
}

// The usual look for a main action: the kit's default button with the smaller font. Callers pass a
// size only where 300 by 100 does not suit.
K::ButtonStyle Small(Vector2 size = {300, 100}) {
    K::ButtonStyle s;
    s.size = size;
    s.fontSize = K::Style().type.smallButton;
    return s;
}

K::ButtonStyle Quiet(Vector2 size = {300, 100}) { return K::PlainButton(K::Style().colour.switchBox, size); }

// The default size is an expression that C++ evaluates at each call, so Caption() and Amount()
// read the kit's style when a panel is built, not when the program loads.
K::TextStyle Caption(int size = K::Style().type.detail) { return {size, false, K::Style().colour.caption}; }
K::TextStyle Amount(int size = K::Style().type.title) { return {size, true, K::Style().colour.accent}; }

// Adds a listener to the button. The handlers given here must capture handles or copies, because
// they run long after the building function and its locals are gone.
void OnClick(Runtime::Button& button, std::function<void()> fn) { button.onClick.AddListener(std::move(fn)); }

// --- spin wheel ------------------------------------------------------------------------------

// Eight segments clockwise from the top, segment 1 first, each with its prize label.
SpinWheel& BuildWheel(Node& card, std::vector<Handle<Runtime::Text>>& labels) {
    // Half the wheel's width. The segments, prize labels, rim and pointer are all measured from
    // it, so the wheel can be resized here alone, as long as it still fits the 980-wide card.
    const float radius = 360;
    Node& wheel = K::Group(card, "Wheel", {{0, 170}, {2 * radius, 2 * radius}});
    for (int i = 0; i < 8; ++i) {
        auto seg = K::Image(wheel, "Segment" + std::to_string(i + 1), Segment, {{}, {2 * radius, 2 * radius}},
                            {kSegmentColours[i % 2]});
        // Each segment is a full-size disc of which only an eighth is filled: 0.125 of 360 degrees
        // is 45. The rotation then puts it in its place, negative angles turning clockwise, so
        // index 2 is turned by -90 degrees and starts at the right-hand side.
        seg.image.type = Runtime::Image::Type::Filled;
        seg.image.fillAmount = 0.125f;
        seg.node.rect.rotationZ = -45.f * float(i);
    }
    // A second loop, so that the labels become later children than all the segments and no segment
    // is drawn over a neighbour's prize text.
    for (int i = 0; i < 8; ++i) {
        // The middle of the segment, 22.5 degrees past its starting edge. As the angle runs
        // clockwise from the top, x takes the sine and y the cosine. For index 0 the label lies
        // 237.6 from the centre at 22.5 degrees, which gives about (91, 220); for index 2, at
        // 112.5 degrees, about (220, -91).
        const float angle = (45.f * float(i) + 22.5f) * 3.14159265f / 180.f;  // clockwise from the top
        auto label = K::Text(wheel, "Prize" + std::to_string(i + 1), "0",
                             {{radius * 0.66f * std::sin(angle), radius * 0.66f * std::cos(angle)}, {200, 80}},
                             {K::Style().type.heading, true});
        // Turned by the same angle as its position, so the top of the text faces outwards. A label
        // therefore reads upright exactly when the middle of its segment stands at the top, under
        // the pointer.
        label.node.rect.rotationZ = -(45.f * float(i) + 22.5f);
        // Pushed in segment order, so position i in the vector is the prize of segment i + 1.
        // SpinWheel receives the vector as it is, and the order must hold.
        labels.push_back(label);
    }
    // The hub is a child of the wheel and turns with it. The rim and the pointer are children of
    // the card, so they stay still whatever rotation the wheel node has; that is why they repeat
    // the wheel's centre, (0, 170).
    K::Image(wheel, "Hub", Segment, {{}, {130, 130}}, {K::Style().colour.accent});
    K::Image(card, "Rim", K::Art::Ring, {{0, 170}, {2 * radius + 40, 2 * radius + 40}}, {K::Style().colour.accent});
    // A 70-unit square set on its corner. Its centre is at y 540 and its half diagonal is about
    // 49.5, so the lower corner reaches y 490, some 40 units inside the wheel's upper edge at 530.
    auto pointer = K::Image(card, "Pointer", K::Art::Plain, {{0, 170 + radius + 10}, {70, 70}}, {K::Style().colour.stop});
    pointer.node.rect.rotationZ = 45;
    return wheel.AddComponent<SpinWheel>();
}

// Builds the wheel's card, the advertisement-spin panel and the prize pop-up, then hands their
// parts to three components: SpinWheel on the wheel node, AdSpin on the advertisement panel and
// SpinWheelCongoPanel on the pop-up. The wiring stands at the end because the components refer to
// parts of each other's panels.
void BuildSpinWheel(Node& layer, HomeScript& home) {
    auto panel = K::Panel(layer, "SpinWheelPanel",
                          {.size = {980, 1560}, .title = "Spin & Win", .backdrop = K::PanelStyle::Backdrop::Around,
                           .shrunk = true});
    Node& card = panel.card;
    K::MakeModal(panel.node);
    std::vector<Handle<Runtime::Text>> labels;
    SpinWheel& wheel = BuildWheel(card, labels);
    wheel.rewardsSpinWheel = labels;

    auto spin = K::Button(card, "SpinStart", "Spin", {0, -330}, {.size = {420, 130}, .bold = true});
    auto back = K::CloseButton(card, "SpinWheel_Back_Btn", {980, 1560});
    K::Text(card, "FreeSpinsCaption", "Free spins", {{-240, -480}, {400, 50}}, Caption());
    auto free = K::Text(card, "free_Spin_Count_txt", "0", {{-240, -550}, {400, 80}}, Amount());
    K::Text(card, "AdSpinsCaption", "Ad spins", {{240, -480}, {420, 50}}, Caption());
    auto ads = K::Text(card, "ads_Spin_Count_txt", "0", {{240, -560}, {440, 100}}, Amount(K::Style().type.detail));
    K::Text(card, "Note", "Spins refill every day", {{0, -680}, {800, 50}}, Caption(K::Style().type.small));

    // The wheel's own dimming, under the advertisement-spin panel.
    auto black = K::Image(card, "BlackPanel", K::Art::Card, {{}, {980, 1560}}, {K::Style().colour.dim, true});
    black.node.SetActive(false);

    auto adPanel = K::Panel(card, "Ad_SpinWheelPanel", {.art = K::CardArt::PopUp, .size = {820, 620}, .title = "More spins",
                                                        .shrunk = true});
    auto showAd = K::Text(adPanel.card, "ShowAd_Txt", "Watch a short ad to unlock one more spin.", {{0, 70}, {720, 160}});
    auto showNull =
        K::Text(adPanel.card, "ShowNull_Txt", "No spins left today. Come back tomorrow!", {{0, 70}, {720, 160}});
    // ShowAd_Txt and ShowNull_Txt occupy the same box, so only one of them may be active at a
    // time. The offer to watch an ad is the one that starts visible.
    showNull.node.SetActive(false);
    auto watch = K::Button(adPanel.card, "WatchAds_Btn", "Watch ad", {0, -180}, Small({420, 110}));
    auto adBack = K::CloseButton(adPanel.card, "AdBack_Btn", {820, 620});
    K::MakeModal(adPanel.node);
    auto& adSpin = adPanel.node.AddComponent<AdSpin>();

    auto popUp = K::Panel(card, "SpinPopUp", {.art = K::CardArt::PopUp, .size = {820, 760}, .title = "Congratulations!",
                                              .titleStyle = {K::Style().type.heading, true, K::Style().colour.accent},
                                              .shrunk = true});
    K::Text(popUp.card, "YouWon", "You won", {{0, 200}, {700, 60}}, Caption());
    K::Image(popUp.card, "Coin", HomeArt::CoinIcon, {{-150, 90}, {110, 110}});
    auto amount = K::Text(popUp.card, "WinCoinAmt", "0", {{60, 90}, {300, 120}}, Amount(72));
    auto caption = K::Text(popUp.card, "WatchAdTxtPanel", "Double it with a short ad", {{0, -40}, {720, 60}}, Caption());
    auto watchDouble = K::Button(popUp.card, "WatchAdBtn", "Watch ad x2", {0, -150}, Small({420, 110}));
    auto close = K::Button(popUp.card, "PopUpBack_Btn", "Collect", {0, -290}, Quiet({360, 100}));
    K::MakeModal(popUp.node);
    auto& congo = popUp.node.AddComponent<SpinWheelCongoPanel>();

    // From here on parts are shared on purpose. The Watch ad button goes to both SpinWheel and
    // AdSpin, the doubling button to both SpinWheel and SpinWheelCongoPanel, and the dimming image
    // to SpinWheel and AdSpin. A change to one of these parts has to suit both components that
    // hold it.
    wheel.SpinStart = spin;
    wheel.SpinWheel_Back_Btn = back;
    wheel.PopUpBack_Btn = close;
    wheel.SpinWheelPanel = panel;
    wheel.SpinPopUp = popUp;
    wheel.Ad_SpinWheelPanel = adPanel;
    wheel.BlackPanel = black;
    wheel.WinCoinAmt = amount;
    wheel.WatchAdBtn = watchDouble;
    wheel.WatchAdTxtPanel = caption;
    wheel.ShowAd_Txt = showAd;
    wheel.ShowNull_Txt = showNull;
    wheel.free_Spin_Count_txt = free;
    wheel.ads_Spin_Count_txt = ads;
    wheel.AdWatchButton = watch;
    adSpin.WatchAds_Btn = watch;
    adSpin.AdBack_Btn = adBack;
    // Without an unlocked spin there is nothing left to do here: back closes the wheel.
    adSpin.WatchAdPanel = panel;
    adSpin.AdBlackPanel = black;
    congo.watchAdsBtn = watchDouble;
    congo.SpinPopUp = popUp;
    congo.SpinWheelPanel = panel;
    // The home screen keeps the wheel as a plain Behaviour, so it can hold the component without
    // knowing its concrete type.
    home.spinWheel = Handle<Runtime::Behaviour>(&wheel);
    home.spinWheelPanel = panel;
}

// --- free coins ------------------------------------------------------------------------------

void BuildFreeCoins(Node& layer, HomeScript& home, UIManagerHomeScreen& screen) {
    // Not built shrunk, unlike the panels that HomeScript pops in and out, and its back button
    // accordingly just deactivates it.
    auto panel = K::Panel(layer, "FreeCoinPanel",
                          {.size = {860, 820}, .title = "Free Coins", .message = "Watch a short ad and win up to 50 coins.",
                           .messageBox = K::Box{{0, 180}, {760, 120}}, .backdrop = K::PanelStyle::Backdrop::Around});
    K::Image(panel.card, "Coin", HomeArt::CoinIcon, {{0, 40}, {130, 130}});
    K::Text(panel.card, "AdsLeftCaption", "Gift ads left today", {{-90, -90}, {520, 60}}, Caption());
    auto left = K::Text(panel.card, "GiftAdsLeft_Txt", "0", {{240, -90}, {140, 70}}, Amount());
    auto giftButton = K::Button(panel.card, "Gift_Btn", "Watch ad", {0, -260}, Small({420, 110}));
    auto back = K::CloseButton(panel.card, "FreeCoinBack_Btn", {860, 820});
    K::MakeModal(panel.node);
    // Gift sits on a node of its own inside the card, so the component can be switched on and off
    // while the panel and its button stay as they are.
    Node& giftNode = K::Group(panel.card, "Gift");
    auto& gift = giftNode.AddComponent<Gift>();
    gift.Gift_Btn = giftButton;
    gift.SetEnabled(false);  // the gift button arms it
    // The listener keeps a handle, not a reference, so a tap after the component has gone is
    // ignored.
    Handle<Gift> armed(&gift);
    OnClick(giftButton.button, [armed] {
        // Enables Gift only while it is not armed, so repeated taps during a running gift change
        // nothing. Once Armed() is false again, the next tap can start another.
        if (armed && !armed->Armed()) armed->SetEnabled(true);
    });
    Handle<Node> self = panel;
    OnClick(back.button, [self] {
        if (auto* p = self.Get()) p->SetActive(false);
    });
    // The counter of remaining ads is drawn in this panel but belongs to the screen manager; Gift
    // gets no handle to it.
    screen.GiftAdsLeft_Txt = left;
    home.FreeCoinPanel = panel;
}

// --- coin conversion -------------------------------------------------------------------------

Node& BuildConversion(Node& layer) {
    // Builds the conversion card with its success pop-up and returns the outer panel node. The
    // caller needs that node because the conversion is opened from two other places, the redeem
    // panel and the balance in the header.
    auto panel = K::Panel(layer, "CoinConvertPanel", {.size = {900, 1100}, .title = "Convert Coins", .shrunk = true});
    Node& card = panel.card;
    K::MakeModal(panel.node);
    // A fixed text. It takes no value from CoinConvertScript, so a change of the rate has to be
    // made here as well.
    K::Text(card, "Rate", "100 coins = 1 Dizud Eroz", {{0, 330}, {800, 60}}, Caption());
    K::Text(card, "BalanceCaption", "Your coins", {{-140, 240}, {400, 60}}, Caption());
    auto balance = K::Text(card, "coinBalanceText", "0", {{170, 240}, {300, 70}}, Amount());
    // Two separate places for messages: this notice is always present and starts out empty, while
    // ErrorBox below is a group that starts inactive. CoinConvertScript gets the notice as a text
    // but ErrorBox only as a node, whose empty Message child it can reach only through the tree.
    auto notice = K::Text(card, "errorCoinConversionText", "", {{0, 160}, {800, 60}},
                          {K::Style().type.detail, true, K::Style().colour.stop});
    auto input = K::Input(card, "EnteredCoins", {{0, 60}, {700, 110}},
                          {.placeholder = "Coins to convert", .content = Runtime::InputField::ContentType::Pin,
                           .characterLimit = 12});
    Node& errorBox = K::Group(card, "ErrorBox", {{0, -40}, {700, 60}});
    K::Text(errorBox, "Message", "", {{}, {700, 60}}, {K::Style().type.detail, false, K::Style().colour.stop});
    errorBox.SetActive(false);
    K::Text(card, "EarnedCaption", "You get", {{-200, -140}, {300, 60}}, Caption());
    auto earned = K::Text(card, "EarnedGC", "", {{30, -140}, {200, 80}}, Amount());
    K::Image(card, "Dizud", HomeArt::DizudIcon, {{190, -140}, {80, 80}});
    auto confirm = K::Button(card, "CC_Confirm_Btn", "Convert", {0, -340}, Small({420, 110}));
    auto back = K::CloseButton(card, "CoinsConvert_Back_Btn", {900, 1100});
    auto& cc = card.AddComponent<CoinConvertScript>();
    cc.EnteredCoins = input;
    cc.EarnedGC = earned;
    cc.coinBalanceText = balance;
    cc.errorCoinConversionText = notice;
    cc.ErrorBox = Handle<Node>(&errorBox);
    cc.CC_Confirm_Btn = confirm;
    cc.CoinsConvert_Back_Btn = back;

    // A child of the conversion card, made after its contents, so it covers them and disappears
    // together with the whole panel. CoinSuccessScript also receives the outer panel, since its
    // own node is only the inner one.
    auto success = K::Panel(card, "CoinSuccessPanel",
                            {.art = K::CardArt::PopUp, .size = {820, 600}, .title = "Congratulations!",
                             .titleStyle = {K::Style().type.heading, true, K::Style().colour.accent},
                             .backdrop = K::PanelStyle::Backdrop::Around});
    K::Text(success.card, "YouGot", "Your balance is now", {{0, 110}, {720, 60}}, Caption());
    auto converted = K::Text(success.card, "convertedCoinsText", "", {{0, 10}, {720, 100}}, Amount());
    auto done = K::Button(success.card, "Done_Btn", "Done", {0, -170}, Small());
    K::MakeModal(success.node);
    auto& coinSuccess = success.node.AddComponent<CoinSuccessScript>();
    coinSuccess.convertedCoinsText = converted;
    coinSuccess.Done_Btn = done;
    coinSuccess.CoinConvertPanel = panel;
    return panel.node;
}

// --- vouchers --------------------------------------------------------------------------------

std::unique_ptr<Node> VoucherRow() {
    // Makes one voucher row, detached from any parent; the caller owns it through the pointer.
    // Redeem is given this function itself and not a finished row, so each call yields a fresh
    // one. The row sets no size of its own, and the catalogue's list is set up with a row height
    // of 170.
    auto row = std::make_unique<Node>("Voucher");
    auto& face = row->AddComponent<Runtime::Image>();
    face.SetSprite(K::Art::Plain);
    face.color = K::Style().colour.switchBox;
    auto& item = row->AddComponent<Voucher_Item>();
    auto logo = K::Image(*row, "BrandLogoBase_Img", LogoPlaceholder, {{-330, 0}, {130, 130}});
    // Both anchors at the centre make a single anchor point, so the logo keeps its 130 by 130 size
    // and its offset of -330 from the middle whatever width the row is given.
    logo.node.rect.anchorMin = logo.node.rect.anchorMax = {0.5f, 0.5f};
    auto name = K::Text(*row, "BrandName", "", {{60, 30}, {600, 60}},
                        {K::Style().type.body, true, K::Style().colour.text, Runtime::Text::Align::MiddleLeft});
    auto value = K::Text(*row, "VoucherValue", "", {{60, -35}, {600, 50}},
                         {K::Style().type.small, false, K::Style().colour.caption, Runtime::Text::Align::MiddleLeft});
    // Lies in exactly the same box as the value line, so if both were active the texts would be
    // printed over each other. It exists so that the GC_Amt field of Voucher_Item has a text to
    // refer to.
    auto gc = K::Text(*row, "GC_Amt", "", {{60, -35}, {600, 50}});
    gc.node.SetActive(false);  // the value line shows the same text
    // The button is on the row node itself, so the whole row is the tap area.
    auto& button = row->AddComponent<Runtime::Button>();
    item.BrandName = name;
    item.VoucherValue = value;
    item.GC_Amt = gc;
    item.BrandLogoBase_Img = logo;
    item.Voucher_btn = Handle<Runtime::Button>(&button);
    // Moving the pointer does not move the node, so the handles stored in the item still refer to
    // the right parts after the row has been handed over.
    return row;
}

// The parts of one "less, value, more" control, returned together so that the caller can pass them
// on to VoucherDetails. Step fills it by position, so the order of the members matters.
struct Stepper {
    K::ButtonPart less, more;
    K::TextPart value;
};

// Lays out one control around the height y: the caption 80 above it, the buttons 240 to either
// side, the number in the middle. With y 110 the caption is at 190; with y -90 it is at -10. It
// only draws: the number stays "0" and the buttons do nothing until VoucherDetails takes them
// over.
Stepper Step(Node& card, const std::string& caption, const std::string& lessName, const std::string& valueName,
             const std::string& moreName, float y, const char* lessGlyph, const char* moreGlyph) {
    K::Text(card, valueName + "Caption", caption, {{0, y + 80}, {600, 50}}, Caption());
    return {K::Button(card, lessName, lessGlyph, {-240, y}, Quiet({120, 100})),
            K::Button(card, moreName, moreGlyph, {240, y}, Quiet({120, 100})),
            K::Text(card, valueName, "0", {{0, y}, {300, 90}}, Amount())};
}

// --- wallet accounts ---------------------------------------------------------------------------

std::unique_ptr<Node> AccountRow() {
    // Makes one detached account row, owned by the caller. Unlike the voucher row it carries no
    // component with handles to its parts, so whoever fills it has to find the name, the number
    // and the delete button through the node tree. The names and the order of the children are
    // therefore part of what SubRedeemScript may depend on.
    auto row = std::make_unique<Node>("Account");
    // Anchored to the upper left corner of its parent, with a fixed size of 800 by 130; the width
    // equals that of the AccountsScroll list.
    row->rect.anchorMin = row->rect.anchorMax = {0, 1};
    row->rect.sizeDelta = {800, 130};
    K::Face(*row, "", {K::Style().colour.switchBox});
    const auto left = Runtime::Text::Align::MiddleLeft;
    K::Image(*row, "Picture", HomeArt::DizudIcon, {{-330, 0}, {80, 80}});
    K::Text(*row, "Name", "", {{-30, 22}, {480, 60}}, {K::Style().type.body, true, K::Style().colour.text, left});
    K::Text(*row, "Mobile", "", {{-30, -32}, {480, 50}}, {K::Style().type.small, false, K::Style().colour.caption, left});
    K::Button(*row, "Delete_Btn", "Delete", {300, 0}, K::PlainButton(K::Style().colour.stop, {170, 80}));
    return row;
}

// Over the redeem panel's first three children, hidden until its wallet button.
Node& BuildWalletAccounts(Node& root) {
    // Builds the account list, the form for adding one and the confirmation, all driven by a
    // single SubRedeemScript on the outer panel. Both pop-ups are children of the card, made after
    // the list and its buttons, so they lie over them.
    auto panel = K::Panel(root, "PaytmDetailsPanel",
                          {.art = K::CardArt::PopUp, .size = {900, 1300}, .title = "Wallet Accounts",
                           .backdrop = K::PanelStyle::Backdrop::Around});
    Node& card = panel.card;
    auto list = K::List(card, "AccountsScroll", {{0, 120}, {800, 780}});
    auto add = K::Button(card, "AddAccount_Btn", "Add account", {-200, -500}, Quiet({360, 110}));
    auto confirm = K::Button(card, "Confirm_Btn", "Confirm", {200, -500}, Small({360, 110}));
    auto back = K::CloseButton(card, "Back_Btn", {900, 1300});
    K::EmptyListNote(card, list.content, "NoAccountText", "No wallet account yet: add one below.", {{0, 300}, {760, 60}});

    auto popUp = K::Panel(card, "AddAccountPopUp",
                          {.art = K::CardArt::PopUp, .size = {820, 760}, .title = "Add account",
                           .backdrop = K::PanelStyle::Backdrop::Around});
    auto name = K::Input(popUp.card, "Name_Input", {{0, 170}, {700, 100}},
                         {.placeholder = "Name", .characterLimit = 40});
    // The message is fixed and only the group's active state changes. The box fits directly
    // beneath its input: the input is centred at 170 and 100 high, so it ends at 120, and the
    // 50-high box centred at 95 begins there. The mobile pair below meets in the same way at -60.
    Node& nameError = K::Group(popUp.card, "NameErrorBox", {{0, 95}, {700, 50}});
    K::Text(nameError, "Message", "Enter a name of at least 2 letters", {{}, {700, 50}},
            {K::Style().type.small, false, K::Style().colour.stop});
    nameError.SetActive(false);
    // Twelve characters fit although the message below asks for ten digits, so the limit does not
    // replace a check of the number.
    auto mobile = K::Input(popUp.card, "Mobile_Input", {{0, -10}, {700, 100}},
                           {.placeholder = "Mobile number", .content = Runtime::InputField::ContentType::Pin,
                            .characterLimit = 12});
    Node& mobileError = K::Group(popUp.card, "MobileErrorBox", {{0, -85}, {700, 50}});
    K::Text(mobileError, "Message", "Enter a 10-digit mobile number", {{}, {700, 50}},
            {K::Style().type.small, false, K::Style().colour.stop});
    mobileError.SetActive(false);
    auto addButton = K::Button(popUp.card, "Add_Btn", "Add", {-180, -240}, Small());
    auto done = K::Button(popUp.card, "Done_Btn", "Done", {180, -240}, Quiet());

    auto success = K::Panel(card, "SuccessPopUp",
                            {.art = K::CardArt::PopUp, .size = {820, 560}, .title = "Wallet Accounts",
                             .message = "Your wallet accounts are listed.", .backdrop = K::PanelStyle::Backdrop::Around,
                             });
    auto successDone = K::Button(success.card, "SuccessDone_Btn", "Done", {0, -170}, Small());

    K::MakeModal(panel.node);
    K::MakeModal(popUp.node);
    K::MakeModal(success.node);
    auto& form = panel.node.AddComponent<SubRedeemScript>();
    // The function is handed over, not called: the script makes a row whenever it needs one.
    form.accountRow = AccountRow;
    form.PaytmDetailsPanel = panel;
    form.AddAccountPopUp = popUp;
    form.SuccessPopUp = success;
    form.AccountsScroll = list;
    form.Name_Input = name;
    form.Mobile_Input = mobile;
    form.NameErrorBox = Handle<Node>(&nameError);
    form.MobileErrorBox = Handle<Node>(&mobileError);
    form.AddAccount_Btn = add;
    form.Add_Btn = addButton;
    form.Done_Btn = done;
    form.Back_Btn = back;
    form.Confirm_Btn = confirm;
    form.SuccessDone_Btn = successDone;
    return panel.node;
}

// Builds the whole way from the catalogue to the result of an order inside one panel. The children
// of its card have a fixed order: catalogue, chooser and contact form are 0, 1 and 2, and
// everything that lies over them comes after. Inserting a node before or between these three would
// shift the indices and the drawing order. The conversion panel must already exist, since two
// buttons here lead to it.
void BuildRedeem(Node& layer, HomeScript& home, Node& conversion) {
    auto panel = K::Panel(layer, "RedeemPanel", {.size = {1000, 1640}, .shrunk = true});
    Node& root = panel.card;
    // The card is the catalogue's: the panels opened over it stand alone while it stands back.
    if (auto* face = root.GetComponent<Runtime::Image>()) face->color = Color::Clear();

    // Child 0: the catalogue.
    Node& catalogue = K::Fill(root, "Catalogue");
    K::Face(catalogue, K::Art::Card, {.catchesTaps = true});
    K::Text(catalogue, "Title", "Redeem Vouchers", {{0, 720}, {800, 90}}, {K::Style().type.title, true});
    auto cash = K::Text(catalogue, "GameCash", "", {{-150, 620}, {560, 60}}, Amount(K::Style().type.body));
    auto convert = K::Button(catalogue, "ConvertCoins_Btn", "Convert coins", {300, 620}, Quiet({320, 90}));
    // The viewport carries an invisible image, the ScrollRect and the ListView, while the rows
    // belong to its Content child. Content has to be created first because the ScrollRect is
    // pointed at it.
    Node& viewport = K::Group(catalogue, "VouchersScroll", {{0, -30}, {900, 1160}});
    auto& mask = viewport.AddComponent<Runtime::Image>();
    mask.color = Color::Clear();
    Node& content = viewport.CreateChild("Content");
    auto& scroll = viewport.AddComponent<Runtime::ScrollRect>();
    scroll.content = &content;
    auto& list = viewport.AddComponent<Runtime::ListView>();
    // Rows repeat every 186 units, 170 plus 16. Six rows with five gaps take 1100 of the
    // viewport's 1160, so the edge of a seventh shows at the bottom and hints that the list goes
    // on.
    list.rowHeight = 170;
    list.spacing = 16;
    K::EmptyListNote(catalogue, content, "NoVouchersText", "No vouchers to show right now.", {{0, 300}, {800, 60}});
    auto wallet = K::Button(catalogue, "Wallet_Btn", "Wallet accounts", {0, -720}, Quiet({420, 100}));
    auto back = K::CloseButton(catalogue, "RedeemBack_Btn", {1000, 1640});


    // Child 1: the chooser of denomination and quantity.
    auto chooser = K::Panel(root, "VoucherDetailPanel", {.art = K::CardArt::PopUp, .size = {900, 1100}, .shrunk = true});
    auto brandLogo = K::Image(chooser.card, "BrandLogo", LogoPlaceholder, {{0, 400}, {160, 160}});
    auto brand = K::Text(chooser.card, "BrandName", "", {{0, 270}, {800, 80}}, {K::Style().type.title, true});
    // Both controls come from the same helper, and their parts are wired one by one further down:
    // less and more of the first to the value buttons, those of the second to Minus_Btn and
    // Plus_Btn. Swapping them there would still compile, as the types are the same.
    Stepper value = Step(chooser.card, "Voucher value (Dizud Eroz)", "VoucherValueDec_Btn", "VoucherValue_Txt",
                         "VoucherValueInc_Btn", 110, "<", ">");
    Stepper quantity = Step(chooser.card, "Quantity", "Minus_Btn", "VoucherQuantity_Txt", "Plus_Btn", -90, "-", "+");
    auto next = K::Button(chooser.card, "Next_Btn", "Next", {0, -340}, Small({420, 110}));
    auto chooserBack = K::CloseButton(chooser.card, "VoucherDetailBack_Btn", {900, 1100});

    // Child 2: the contact form.
    auto form = K::Panel(root, "EnterPlayerDetailsPanel",
                         {.art = K::CardArt::PopUp, .size = {900, 1200}, .title = "Your details", .shrunk = true});
    auto voucherName = K::Text(form.card, "VoucherName_Txt", "", {{0, 380}, {800, 70}}, {K::Style().type.heading, true});
    K::Text(form.card, "QuantityCaption", "Quantity", {{-200, 300}, {300, 50}}, Caption());
    auto formQuantity = K::Text(form.card, "VoucherQuantity_Txt", "", {{-200, 240}, {300, 70}}, Amount());
    K::Text(form.card, "PriceCaption", "Dizud Eroz", {{200, 300}, {300, 50}}, Caption());
    auto price = K::Text(form.card, "VoucherPrice_Txt", "", {{200, 240}, {300, 70}}, Amount());
    auto email = K::Input(form.card, "Email_Input", {{0, 110}, {760, 100}},
                          {.placeholder = "E-mail address", .content = Runtime::InputField::ContentType::EmailAddress,
                           .characterLimit = 100});
    // Starts hidden and, like the phone error, lies directly under its input: the input ends at y
    // 60, where this line begins.
    auto emailError = K::Text(form.card, "EmailError", "Enter a valid e-mail address", {{0, 35}, {760, 50}},
                              {K::Style().type.small, false, K::Style().colour.stop});
    emailError.node.SetActive(false);
    auto phone = K::Input(form.card, "Phone_Input", {{0, -60}, {760, 100}},
                          {.placeholder = "Mobile number", .content = Runtime::InputField::ContentType::Pin,
                           .characterLimit = 10});
    auto phoneError = K::Text(form.card, "PhoneError", "Enter a 10-digit mobile number", {{0, -135}, {760, 50}},
                              {K::Style().type.small, false, K::Style().colour.stop});
    phoneError.node.SetActive(false);
    auto order = K::Button(form.card, "Next_btn", "Redeem", {0, -330}, Small({420, 110}));
    auto formBack = K::CloseButton(form.card, "Back_btn", {900, 1200});

    // Over them: not enough Dizud Eroz, the order's result and the busy indicator.
    auto insufficient = K::Panel(root, "InsufficientBalancePanel",
                                 {.art = K::CardArt::PopUp, .size = {820, 600}, .title = "Insufficient Balance",
                                  .message = "You need more Dizud Eroz for this voucher. Convert coins to get more.",
                                  .shrunk = true});
    auto insufficientBack = K::CloseButton(insufficient.card, "InsufficientBack_Btn", {820, 600});
    auto insufficientConvert =
        K::Button(insufficient.card, "InsufficientConvert_Btn", "Convert coins", {0, -190}, Small({420, 110}));
    auto result = K::Panel(root, "SuccessPanel", {.art = K::CardArt::PopUp, .size = {820, 640}, .shrunk = true});
    auto header = K::Text(result.card, "SuccessPopHeader", "", {{0, 200}, {720, 90}},
                          {K::Style().type.heading, true, K::Style().colour.accent});
    auto info = K::Text(result.card, "SuccessPopInfo", "", {{0, 30}, {720, 220}});
    auto done = K::Button(result.card, "VoucherRedeemPopUp", "Done", {0, -210}, Small());
    // Made after the form and the result panel, so while active it covers both. It starts hidden.
    auto loader = K::Backdrop(root, "LoaderPanel");
    K::ProgressRing(loader.node, "Busy");
    loader.node.SetActive(false);

    // Comes after the first three children so that they keep their indices and the wallet panel is
    // drawn above them.
    Node& walletPanel = BuildWalletAccounts(root);
    // One at a time: the catalogue, the chooser, the form and what answers them.
    for (Node* modal : {&panel.node, &catalogue, &chooser.node, &form.node, &insufficient.node, &result.node})
        K::MakeModal(*modal);

    // The flow is split over components placed where their parts are: Redeem and RedeemScript on
    // the root, VoucherDetails on the chooser, UserDetails on the form and VoucherRedeemPopUp on
    // the result. They are joined through the panels they share: VoucherDetails holds the form,
    // UserDetails the result, and VoucherRedeemPopUp the result, form and chooser.
    auto& redeem = root.AddComponent<Redeem>();
    redeem.GameCash = cash;
    redeem.VouchersScroll = Handle<Runtime::ScrollRect>(&scroll);
    redeem.parentTransform = Handle<Runtime::ListView>(&list);
    redeem.VoucherDetailPanel = chooser;
    redeem.voucherItem = VoucherRow;
    redeem.logoPlaceholder = LogoPlaceholder;

    auto& details = chooser.card.AddComponent<VoucherDetails>();
    details.BrandName = brand;
    details.BrandLogo = brandLogo;
    details.VoucherValue_Txt = value.value;
    details.VoucherQuantity_Txt = quantity.value;
    details.VoucherValueDec_Btn = value.less;
    details.VoucherValueInc_Btn = value.more;
    details.Minus_Btn = quantity.less;
    details.Plus_Btn = quantity.more;
    details.Next_Btn = next;
    details.VoucherDetailBack_Btn = chooserBack;
    details.InsufficientBalancePanel = insufficient;
    details.InsufficientBack_Btn = insufficientBack;
    details.EnterPlayerDetailsPanel = form;

    auto& user = form.card.AddComponent<Product::UserDetails>();
    user.Email_Input = email;
    user.Phone_Input = phone;
    user.EmailError = emailError;
    user.PhoneError = phoneError;
    user.VoucherName_Txt = voucherName;
    user.VoucherQuantity_Txt = formQuantity;
    user.VoucherPrice_Txt = price;
    user.Next_btn = order;
    user.Back_btn = formBack;
    user.LoaderPanel = Handle<Node>(&loader.node);
    user.SuccessPanel = result;
    user.SuccessPopHeader = header;
    user.SuccessPopInfo = info;

    auto& popUp = result.card.AddComponent<VoucherRedeemPopUp>();
    popUp.Done_Btn = done;
    popUp.SuccessPanel = result;
    popUp.EnterPlayerDetailsPanel = form;
    popUp.VoucherDetailPanel = chooser;

    auto& rs = root.AddComponent<RedeemScript>();
    rs.Wallet_Btn = wallet;
    rs.PaytmDetailsPanel = Handle<Node>(&walletPanel);

    home.RedeemPanel = panel;
    // The listeners below outlive this function, so they capture handles by value. They test the
    // home script before using it and do nothing if it has gone.
    Handle<HomeScript> hs(&home);
    Handle<Node> redeemPanel = panel, conversionPanel(&conversion);
    OnClick(back.button, [hs, redeemPanel] {
        if (!hs) return;
        // Back returns to the plain home screen, so the dimming goes as well. In Pop, the second
        // argument is 0 for a panel that goes away and 1 for one that comes up.
        if (auto* black = hs->BlackPanel.Get()) black->SetActive(false);
        hs->Pop(redeemPanel.Get(), 0);
    });
    // Converting from here leaves the catalogue; its balance is fresh when it opens again.
    OnClick(convert.button, [hs, redeemPanel, conversionPanel] {
        if (!hs) return;
        // One panel replaces the other, so unlike the back button this leaves the dimming as it
        // is: the conversion still needs it.
        hs->Pop(redeemPanel.Get(), 0);
        hs->Pop(conversionPanel.Get(), 1);
    });
    // Not enough Dizud Eroz for a voucher: the way to get more, the chooser closed behind it.
    Handle<Node> insufficientPanel = insufficient, chooserPanel = chooser;
    OnClick(insufficientConvert.button, [hs, redeemPanel, conversionPanel, insufficientPanel, chooserPanel] {
        if (!hs) return;
        // Closed from the innermost outwards, then the conversion opens. The first two are
        // children of the redeem panel with a state of their own; closing only the redeem panel
        // could leave them open inside it, to appear again over the catalogue the next time.
        hs->Pop(insufficientPanel.Get(), 0);
        hs->Pop(chooserPanel.Get(), 0);
        hs->Pop(redeemPanel.Get(), 0);
        hs->Pop(conversionPanel.Get(), 1);
    });
}

// --- transaction history ---------------------------------------------------------------------

std::unique_ptr<Node> TransactionRow() {
    // Makes one detached transaction row, owned by the caller, in two lines: number, type, amount
    // and reward picture at y 30, and the ID, time and status at y -30. The coin and the success
    // disc are only starting pictures.
    auto row = std::make_unique<Node>("Transaction");
    auto& face = row->AddComponent<Runtime::Image>();
    face.SetSprite(K::Art::Plain);
    face.color = K::Style().colour.switchBox;
    // The row has no button, so it does not take part in hit tests, and a touch on it can reach
    // the viewport behind.
    face.raycastTarget = false;
    auto& item = row->AddComponent<TransactionItem>();
    const auto left = Runtime::Text::Align::MiddleLeft, right = Runtime::Text::Align::MiddleRight;
    item.serialNo = K::Text(*row, "serialNo", "", {{-390, 30}, {100, 50}}, {K::Style().type.small, true, K::Style().colour.caption, left});
    item.TransType = K::Text(*row, "TransType", "", {{-90, 30}, {500, 60}}, {K::Style().type.small, true, K::Style().colour.text, left});
    item.TransID = K::Text(*row, "TransID", "", {{-90, -30}, {500, 50}}, {26, false, K::Style().colour.caption, left});
    item.TransAmt = K::Text(*row, "TransAmt", "", {{230, 30}, {180, 60}}, {K::Style().type.detail, true, K::Style().colour.accent, right});
    item.RewardType = K::Image(*row, "RewardType", HomeArt::CoinIcon, {{360, 30}, {56, 56}});
    item.TransTime = K::Text(*row, "TransTime", "", {{170, -30}, {300, 50}}, {26, false, K::Style().colour.caption, right});
    item.StatusType = K::Image(*row, "StatusType", StatusSuccess, {{360, -30}, {36, 36}});
    return row;
}

// Builds four lists in the same place, one for each kind of transaction, with a drop-down menu to
// choose between them. TransHistory receives all of it and does the switching.
void BuildTransactions(Node& layer, HomeScript& home) {
    auto panel = K::Panel(layer, "TransactionPanel", {.size = {1000, 1640}, .title = "Transactions",
                                                      .titleBox = K::Box{{0, 720}, {800, 90}}, .shrunk = true});
    Node& card = panel.card;
    K::MakeModal(panel.node);
    auto& history = card.AddComponent<TransHistory>();
    // The lists are matched by index only: 0 is all, 1 the spin wheel, 2 the leaderboard, 3 the
    // redeemed vouchers. The names here, the empty texts in the loop and the three arrays of
    // TransHistory share this order, so a new kind has to be added at the same position in each.
    const char* scrollNames[] = {"All_Scroll", "Spinwheel_Scroll", "LeaderBoard_Scroll", "Redeem_Scroll"};
    const char* messageNames[] = {"All_NoTransMsg", "Spin_NoTransMsg", "Leader_NoTransMsg", "Redeem_NoTransMsg"};
    for (std::size_t i = 0; i < 4; ++i) {
        Node& viewport = K::Group(card, scrollNames[i], {{0, -40}, {920, 1180}});
        auto& mask = viewport.AddComponent<Runtime::Image>();
        mask.color = Color::Clear();
        Node& content = viewport.CreateChild("Content");
        auto& scroll = viewport.AddComponent<Runtime::ScrollRect>();
        scroll.content = &content;
        auto& list = viewport.AddComponent<Runtime::ListView>();
        list.rowHeight = 150;
        list.spacing = 12;
        // Only list 0 starts active, in agreement with the "All" caption that the drop button
        // starts with.
        viewport.SetActive(i == 0);
        history.scrolls[i] = Handle<Runtime::ScrollRect>(&scroll);
        history.parents[i] = Handle<Runtime::ListView>(&list);
        const char* empty[] = {"No transactions yet. Spin, play and redeem to see them here.",
                               "No spin wheel rewards yet.", "No leaderboard rewards yet.", "No vouchers redeemed yet."};
        // A child of the card and not of the viewport, so hiding a list does not hide its message;
        // each has to be switched separately. All four lie in the same box.
        auto message = K::Text(card, messageNames[i], empty[i], {{0, 300}, {800, 120}}, Caption());
        message.node.SetActive(false);
        history.noTransMsgs[i] = message;
    }
    auto drop = K::Button(card, "DropMenu_Btn", "All", {-220, 590}, Quiet({400, 100}));
    // A child of the button, so it stays at the button's right end. It starts turned by 180
    // degrees, while the menu is closed.
    auto arrow = K::Text(drop.node, "DropArrow", "\xE2\x96\xB2", {{160, 0}, {60, 60}}, {K::Style().type.small});
    arrow.node.rect.rotationZ = 180;
    auto refresh = K::Button(card, "Refresh_Btn", "Refresh", {250, 590}, Quiet({260, 100}));
    // The menu's local y runs from 700 (closed) to 599 (open) below the drop button.
    Node& anchor = K::Group(card, "DropDownAnchor", {{-220, -264}, {400, 0}});
    Node& menu = K::Group(anchor, "DropDownMenu", {{0, 700}, {400, 330}});
    auto& menuFace = menu.AddComponent<Runtime::Image>();
    menuFace.SetSprite(K::Art::Plain);
    menuFace.color = Color::Hex(0x1f2b4d);
    // The menu takes the taps that fall between its options, so they do not reach the list it
    // covers.
    menuFace.raycastTarget = true;
    // Fades the face and the three options as one. The menu starts both transparent and inactive:
    // alpha alone only affects how it looks, while the inactive node also keeps its buttons out of
    // reach.
    menu.AddComponent<Runtime::CanvasGroup>().alpha = 0;
    const K::ButtonStyle option = K::PlainButton(Color::Hex(0x5b3a9e), {380, 96});
    // Three options for four lists: the remaining one, "All", is what the drop button shows at
    // first. They are 105 apart and 96 high, which leaves a gap of 9.
    auto option1 = K::Button(menu, "DropDownOption1_Btn", "SpinWheel", {0, 105}, option);
    auto option2 = K::Button(menu, "DropDownOption2_Btn", "Leaderboard", {0, 0}, option);
    auto option3 = K::Button(menu, "DropDownOption3_Btn", "Redeem", {0, -105}, option);
    menu.SetActive(false);
    auto more = K::Button(card, "LoadMore_Btn", "Load more", {0, -710}, Quiet({400, 100}));
    auto back = K::CloseButton(card, "TransBack_Btn", {1000, 1640});

    history.DropMenu_Btn = drop;
    history.DropArrow = arrow;
    history.DropDownMenu = Handle<Node>(&menu);
    history.DropDownOption1_Btn = option1;
    history.DropDownOption2_Btn = option2;
    history.DropDownOption3_Btn = option3;
    history.Refresh_Btn = refresh;
    history.LoadMore_Btn = more;
    history.TransBack_Btn = back;
    history.transactionItem = TransactionRow;
    // Filled by position: the two reward pictures, coin then Dizud, followed by the discs for
    // success, pending and failed. Changing the order would attach the wrong picture to a kind or
    // a status.
    history.pictures = {HomeArt::CoinIcon, HomeArt::DizudIcon, StatusSuccess, StatusPending, StatusFailed};
    // The menu draws over the lists.
    anchor.SetParent(&card);

    // The history is opened from the profile panel, which therefore has to be built and stored in
    // the home script before this runs. If the panel or its UserProfile is absent, the history is
    // still built, but nothing is connected to it here.
    if (Node* profilePanel = home.UserProfilePanel.Get())
        if (auto* profile = profilePanel->GetComponent<UserProfile>()) profile->TransactionPanel = panel;
}

// --- the desktop's stand-in advertisement ------------------------------------------------------

// The service lives with the scene; its panel is the overlay's, over every panel, made once.
void BuildStandInAds(Node& layer) {
    Node& adverts = Overlay::Adverts();
    // Looked up by name under the overlay's node. When the scene is built again the panel is found
    // and reused, so the name must match the one it is created with.
    Node* panel = adverts.Find("AdPanel");
    if (!panel) {
        auto made = K::Panel(adverts, "AdPanel",
                             {.art = K::CardArt::PopUp, .size = {860, 900}, .title = "Advertisement",
                              .message = "Your advertisement could be here. The reward follows when it ends.",
                              .messageBox = K::Box{{0, 240}, {760, 160}},
                              .backdrop = K::PanelStyle::Backdrop::Around});
        K::Image(made.card, "Picture", HomeArt::GiftIcon, {{0, 30}, {200, 200}});
        K::Text(made.card, "AdCountdown", "", {{0, -150}, {700, 70}}, Amount(K::Style().type.body));
        K::Button(made.card, "SkipAd_Btn", "Skip", {0, -300}, Quiet());
        // The panel node belongs to the overlay, so this pointer stays valid after the local
        // `made` has gone out of scope.
        panel = &made.node;
        panel->SetActive(false);
    }
    // The service's node is a child of the scene's layer and goes with it, while the panel stays
    // in the overlay. Each newly built scene thus gets a new service connected to the same panel.
    Node& host = K::Fill(layer, "RewardedAds");
    auto& service = host.AddComponent<StandInAdService>();
    service.AdPanel = Handle<Node>(panel);
    // Found by name because a reused panel offers no part from its creation to take the handle
    // from. Both lookups are used directly, so "AdCountdown" and "SkipAd_Btn" must stay the same
    // here and where the panel is made.
    service.AdCountdown = Handle<Runtime::Text>(panel->FindDeep("AdCountdown")->GetComponent<Runtime::Text>());
    service.SkipAd_Btn = Handle<Runtime::Button>(panel->FindDeep("SkipAd_Btn")->GetComponent<Runtime::Button>());
}

}  // namespace

// Builds every reward panel into the layer. The order matters: the sprites are registered first
// because the panels name them by path, and the conversion comes before the redeem panel, which
// links to it. The home script must already hold its profile panel, and the header must already be
// in the layer, or those two links are left out.
void BuildRewardsPanels(Node& layer, HomeScript& home, UIManagerHomeScreen& screen) {
    K::RegisterArt();
    RegisterArt();
    BuildSpinWheel(layer, home);
    BuildFreeCoins(layer, home, screen);
    Node& conversion = BuildConversion(layer);
    BuildRedeem(layer, home, conversion);
    BuildTransactions(layer, home);

    // The conversion opens from the Dizud Eroz balance of the header.
    if (Node* dizud = layer.FindPath("Header/DizudEroz")) {
        // A small plus button on the balance itself. Without that header node the button is
        // skipped, and the conversion can still be reached from the redeem panel.
        auto open = K::Button(*dizud, "ConvertCoins_Btn", "+", {112, 0}, {.size = {64, 64}, .fontSize = 44});
        Handle<HomeScript> hs(&home);
        Handle<Node> panel(&conversion);
        OnClick(open.button, [hs, panel] {
            if (!hs) return;
            // From the header nothing else is open yet, so the dimming has to be switched on here;
            // the way through the redeem panel leaves it as it was.
            if (auto* black = hs->BlackPanel.Get()) black->SetActive(true);
            hs->Pop(panel.Get(), 1);
        });
    }
    if (DeploymentSettings::Current().rewardedAds == StandInAdService::SettingValue) BuildStandInAds(layer);
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
