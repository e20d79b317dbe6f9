// Vouchers: the catalogue and what can be offered, the chooser's denominations and
// quantities, the contact form's checks, and every answer to an order.
#include <gtest/gtest.h>

#include "rewards/UserDetails.h"
#include "rewards/Vouchers.h"
#include "tests/rewards/RewardsFixture.h"

namespace RewardsTesting {
namespace {

// Of the three products two can be offered. Oddshop has no usable denomination and drops out,
// while Single loses "x" and keeps "200". The offered rows are therefore 0 for Quillmart and 1 for
// Single.
const std::string kCatalogue =
    R"({"status":true,"message":"Products","user_GC":250,"response":[)"
    R"({"name":"Quillmart","amount":"Quillmart gift voucher","sku":"QMART-GV","price":{"denominations":["100","500"]}},)"
    R"({"name":"Oddshop","amount":"Oddshop","sku":"ODD","price":{"denominations":["12.5","abc",""]}},)"
    R"({"name":"Single","amount":"Single","sku":"ONE","price":{"denominations":["x","200"]}}]})";

std::string Redeem(const std::string& part) { return "HomeScene/Home/RedeemPanel/" + part; }
// Chooser and Form build on Redeem, as both panels sit below the redeem panel.
std::string Chooser(const std::string& part) { return Redeem("VoucherDetailPanel/" + part); }
std::string Form(const std::string& part) { return Redeem("EnterPlayerDetailsPanel/" + part); }

class VoucherTest : public RewardsTest {
protected:
    // The balance is set after the scene has loaded and before the panel opens. It is this value
    // that counts, not the user_GC of 250 in the reply: with 99 the chooser reports too little
    // balance.
    void Open(int gamerCash) {
        SetReplyFor("/api/qwikcilver/fetch-products", 200, kCatalogue);
        LoadHome();
        GameConstants::Current().gamerCash = gamerCash;
        ASSERT_TRUE(Tap(At("Dock/Rewards_Btn")));
        Answer();
    }
    // The row counts the products on offer, not those in the reply, so row 1 is the third product
    // of the catalogue. The frames let the chooser finish opening.
    void Choose(int row) {
        Runtime::Node* content = Runtime::Driver::Find(Redeem("Catalogue/VouchersScroll/Content"));
        ASSERT_TRUE(Tap(*content->Child(std::size_t(row))));
        Frames(0.7f);
    }
    static bool Usable(const std::string& path) {
        return Runtime::Driver::Find(path)->GetComponent<Runtime::Button>()->interactable;
    }
    static Runtime::InputField& Field(const std::string& path) {
        return *Runtime::Driver::Find(path)->GetComponent<Runtime::InputField>();
    }
    // Typing replaces what the field held, so one form can serve several cases in a row. The frame
    // at the end lets the button and the error marks follow the new text.
    void FillForm(const std::string& email, const std::string& mobile) {
        ASSERT_TRUE(Runtime::Driver::Type(Form("Email_Input"), email));
        ASSERT_TRUE(Runtime::Driver::Type(Form("Phone_Input"), mobile));
        Frame();
    }
};

// A denomination must be a positive whole number that fits an int: "12.5", "-5" and "0" fail, and
// 99999999999 is beyond 2147483647. The mixed product loses just its bad entry. The odd one, with
// nothing left, and the one without a price disappear entirely.
TEST(VoucherRules, OnlyWholeNumberDenominationsAreOffered) {
    QuickSilverValues odd, mixed, none;
    odd.name = "Odd";
    odd.price = Price{};
    odd.price->denominations = std::vector<std::string>{"12.5", "-5", "0", "99999999999"};
    mixed.name = "Mixed";
    mixed.price = Price{};
    mixed.price->denominations = std::vector<std::string>{"abc", "100", "250"};
    none.name = "None";
    const auto offered = VoucherRules::Offered({odd, mixed, none});
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].name, "Mixed");
    EXPECT_EQ(offered[0].denominations, (std::vector<std::string>{"100", "250"}));
}

// The whole text has to match, without trimming, so one space at the end is enough to refuse an
// address. A numeric host in brackets is accepted, while a host without a dot or with an overlong
// last part is not.
TEST(VoucherRules, TheEmailPattern) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"user@ab.in", true},         {"first.last-1@mail.example.com", true}, {"user@[10.0.0.1]", true},
                 {"userab.in", false},         {"user@ab", false},                      {"user@ab.toolong", false},
                 {"us er@ab.in", false},       {"", false},                             {"user@ab.in ", false}};
    for (const auto& c : cases) EXPECT_EQ(VoucherRules::IsEmail(c.text), c.valid) << c.text;
}

TEST_F(VoucherTest, TheChooserStepsDenominationsWithinTheBalance) {
    Open(250);
    EXPECT_EQ(ReadText(Redeem("Catalogue/GameCash")), "Your Balance - 250");
    // Redeem before the :: names the class, although a function of that name stands above: a
    // lookup in front of :: ignores functions.
    ASSERT_EQ(Redeem::redeem->Products().size(), 2u) << "the product without a whole-number denomination is left out";
    Choose(0);
    EXPECT_EQ(ReadText(Chooser("BrandName")), "Quillmart");
    EXPECT_EQ(ReadText(Chooser("VoucherValue_Txt")), "100");
    // The limit is the balance divided by the denomination, rounded down: 250 / 100 gives 2, and
    // 250 / 500 gives 0 further down.
    EXPECT_EQ(VoucherDetails::instance->MaxVoucherQuantity, 2);
    EXPECT_FALSE(Usable(Chooser("Next_Btn"))) << "quantity 0";
    // The result of the tap is ignored because the third one goes past the limit and may find the
    // button off. The quantity must stop at 2 either way.
    for (int i = 0; i < 3; ++i) Tap(Chooser("Plus_Btn"));
    EXPECT_EQ(ReadText(Chooser("VoucherQuantity_Txt")), "2");
    Frame();
    EXPECT_TRUE(Usable(Chooser("Next_Btn")));
    // Changing the denomination sets the quantity back to 0. Keeping the 2 would ask for 1000 out
    // of a balance of 250.
    ASSERT_TRUE(Tap(Chooser("VoucherValueInc_Btn")));
    Frame();
    EXPECT_EQ(ReadText(Chooser("VoucherValue_Txt")), "500");
    EXPECT_EQ(ReadText(Chooser("VoucherQuantity_Txt")), "0");
    EXPECT_EQ(VoucherDetails::instance->MaxVoucherQuantity, 0);
    EXPECT_FALSE(Usable(Chooser("Plus_Btn")));
    EXPECT_FALSE(Usable(Chooser("Next_Btn")));
    EXPECT_FALSE(Usable(Chooser("VoucherValueInc_Btn"))) << "the last denomination";
    ASSERT_TRUE(Tap(Chooser("VoucherValueDec_Btn")));
    EXPECT_EQ(ReadText(Chooser("VoucherValue_Txt")), "100");

    // A product with one denomination: the next button changes nothing.
    ASSERT_TRUE(Tap(Chooser("VoucherDetailBack_Btn")));
    Frames(0.7f);
    Choose(1);
    EXPECT_EQ(ReadText(Chooser("VoucherValue_Txt")), "200");
    Tap(Chooser("VoucherValueInc_Btn"));
    EXPECT_EQ(ReadText(Chooser("VoucherValue_Txt")), "200");
}

// 99 is one short of the smallest denomination, 100, so not even a single voucher can be bought.
// The back button has to close the chooser together with the message.
TEST_F(VoucherTest, TooSmallABalanceShowsTheInsufficientPanel) {
    Open(99);
    Choose(0);
    EXPECT_TRUE(IsShown(Redeem("InsufficientBalancePanel")));
    ASSERT_TRUE(Tap(Redeem("InsufficientBalancePanel/InsufficientBack_Btn")));
    Frames(0.7f);
    EXPECT_FALSE(IsShown(Redeem("InsufficientBalancePanel")));
    EXPECT_FALSE(IsShown(Redeem("VoucherDetailPanel")));
}

// The price shown is the total, 2 * 100 = 200. The cases run on the same form, so they also show
// that an error mark goes away once its field is put right. Empty fields keep the button off
// without marking an error.
TEST_F(VoucherTest, TheFormNeedsAnEmailAndTenDigits) {
    Open(250);
    Choose(0);
    Tap(Chooser("Plus_Btn"));
    Tap(Chooser("Plus_Btn"));
    Frame();
    ASSERT_TRUE(Tap(Chooser("Next_Btn")));
    Frames(0.7f);
    EXPECT_EQ(ReadText(Form("VoucherName_Txt")), "Quillmart");
    EXPECT_EQ(ReadText(Form("VoucherQuantity_Txt")), "2");
    EXPECT_EQ(ReadText(Form("VoucherPrice_Txt")), "200");
    const struct {
        const char* email;
        const char* mobile;
        bool usable, emailError, phoneError;
    } cases[] = {
        {"user@ab.in", "9876543210", true, false, false},
        {"userab.in", "9876543210", false, true, false},
        {"user@ab.in", "987654321", false, false, true},
        {"", "", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.email) + " " + c.mobile);
        FillForm(c.email, c.mobile);
        EXPECT_EQ(Usable(Form("Next_btn")), c.usable);
        EXPECT_EQ(IsShown(Form("EmailError")), c.emailError);
        EXPECT_EQ(IsShown(Form("PhoneError")), c.phoneError);
    }
}

TEST_F(VoucherTest, EveryAnswerToAnOrderTakesTheBusyIndicatorDown) {
    // The tail shared by both accepted orders; its two closing braces end the response and the
    // whole reply. The gamerCash of 50 is what remains of 250 after two vouchers at 100.
    const std::string placed = R"(,"response":{"status":"Success","orderId":"ORD1","refno":"R1","updated_gamerCash":50}})";
    // Codes 200 and 6200 both take over the balance from the reply, and differ only in the texts.
    // A refusal leaves 250 untouched. The message sent with 400 is shown as it is, whereas the
    // sign-in refusal and the unreadable page get the general text.
    const struct {
        int status;
        std::string body;
        std::string header, info;
        int balance;
    } cases[] = {
        {200, R"({"status":true,"response_code":"200")" + placed, "Congratulations!",
         "Voucher redeemed successfully and sent to your email.", 50},
        {200, R"({"status":true,"response_code":"6200")" + placed, "Processing",
         "Voucher request is processing. Check status in transaction history.", 50},
        {401, R"({"status":false,"response_code":"803","message":"Please sign in first."})", "Error!",
         "Voucher not redeemed successfully.", 250},
        {400, R"({"status":false,"response_code":"400","message":"Insufficient Dizud Eroz for this order"})", "Error!",
         "Insufficient Dizud Eroz for this order", 250},
        {502, "<html>Bad gateway</html>", "Error!", "Voucher not redeemed successfully.", 250},  // not readable
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        SetReplyFor("/api/qwikcilver/createorder", c.status, c.body);
        // Opening again for each case puts the balance back to 250, which an accepted order before
        // it had lowered to 50.
        Open(250);
        Choose(0);
        Tap(Chooser("Plus_Btn"));
        Tap(Chooser("Plus_Btn"));
        Frame();
        ASSERT_TRUE(Tap(Chooser("Next_Btn")));
        Frames(0.7f);
        FillForm("user@ab.in", "9876543210");
        const std::size_t before = RequestsTo("/api/qwikcilver/createorder").size();
        ASSERT_TRUE(Tap(Form("Next_btn")));
        // Checked before Answer, while the order is still waiting; afterwards the indicator must
        // be gone whatever the outcome.
        EXPECT_TRUE(IsShown(Redeem("LoaderPanel/Busy")));
        Answer();
        EXPECT_FALSE(Product::UserDetails::instance->Busy()) << "every order ends with its reply";
        EXPECT_FALSE(IsShown(Redeem("LoaderPanel")));
        ASSERT_EQ(RequestsTo("/api/qwikcilver/createorder").size(), before + 1);
        // The price is that of one voucher, not the total of 200 shown on the form, and the
        // quantity goes separately. The @ is sent percent-encoded as %40.
        EXPECT_EQ(RequestsTo("/api/qwikcilver/createorder")[before].body,
                  "email=user%40ab.in&mobile=9876543210&sku=QMART-GV&price=100&qty=2");
        EXPECT_EQ(ReadText(Redeem("SuccessPanel/SuccessPopHeader")), c.header);
        EXPECT_EQ(ReadText(Redeem("SuccessPanel/SuccessPopInfo")), c.info);
        EXPECT_EQ(GameConstants::Current().gamerCash, c.balance);
        ASSERT_TRUE(Tap(Redeem("SuccessPanel/VoucherRedeemPopUp")));
        Frames(0.7f);
        EXPECT_FALSE(IsShown(Redeem("VoucherDetailPanel"))) << "back to the catalogue";
        EXPECT_TRUE(IsShown(Redeem("Catalogue")));
    }
}

// The second opening receives the same catalogue again. The list has to be replaced, as appending
// to it would give four products instead of two.
TEST_F(VoucherTest, ReopeningShowsEachProductOnce) {
    Open(250);
    ASSERT_TRUE(Tap(Redeem("Catalogue/RedeemBack_Btn")));
    Frames(0.7f);
    ASSERT_TRUE(Tap(At("Dock/Rewards_Btn")));
    Answer();
    EXPECT_EQ(Redeem::redeem->Products().size(), 2u);
    EXPECT_EQ(ReadText(Redeem("Catalogue/VouchersScroll/Content/Voucher/BrandName")), "Quillmart");
}

}  // namespace
}  // namespace RewardsTesting
