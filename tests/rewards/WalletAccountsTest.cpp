// The wallet-account panel of the redeem panel: opening it, the add checks, adding and
// deleting rows, and closing it, all without a request.
#include <gtest/gtest.h>

#include "rewards/WalletAccounts.h"
#include "runtime/ui/Layout.h"
#include "tests/rewards/RewardsFixture.h"

namespace RewardsTesting {
namespace {

std::string Wallet(const std::string& part) { return "HomeScene/Home/RedeemPanel/PaytmDetailsPanel/Card/" + part; }
std::string AddPopUp(const std::string& part) { return Wallet("AddAccountPopUp/Card/" + part); }

class WalletAccountsTest : public RewardsTest {
protected:
    // The empty catalogue is enough, since the wallet button does not depend on a product.
    // Requests are counted only after the catalogue has arrived, so whatever is sent later must
    // come from the wallet panel.
    void Open() {
        SetReplyFor("/api/qwikcilver/fetch-products", 200, R"({"status":true,"message":"Products","response":[]})");
        LoadHome();
        ASSERT_TRUE(Tap(At("Dock/Rewards_Btn")));
        Answer();
        requestsBefore = server.Requests().size();
        ASSERT_TRUE(Tap(At("RedeemPanel/Catalogue/Wallet_Btn")));
        Frames(0.3f);
        ASSERT_TRUE(IsShown(At("RedeemPanel/PaytmDetailsPanel")));
    }
    static bool AddUsable() {
        return Runtime::Driver::Find(AddPopUp("Add_Btn"))->GetComponent<Runtime::Button>()->interactable;
    }
    static Runtime::InputField& Field(const std::string& name) {
        return *Runtime::Driver::Find(AddPopUp(name))->GetComponent<Runtime::InputField>();
    }
    // The frame between typing and tapping lets the panel check the inputs and turn the button on.
    // The pop-up must already be open, and it stays open afterwards, so several accounts can be
    // added in a row.
    void Add(const std::string& name, const std::string& mobile) {
        ASSERT_TRUE(Runtime::Driver::Type(AddPopUp("Name_Input"), name));
        ASSERT_TRUE(Runtime::Driver::Type(AddPopUp("Mobile_Input"), mobile));
        Frame();
        ASSERT_TRUE(Tap(AddPopUp("Add_Btn")));
        Frame();
    }
    // Reads each row as name/mobile from its second and third child. A deleted row can stay among
    // the children until its destruction is carried out, so rows marked for it are skipped. Child
    // gives null past the last row, which ends the loop.
    static std::vector<std::string> Rows() {
        std::vector<std::string> names;
        Runtime::Node* content = Runtime::Driver::Find(Wallet("AccountsScroll/Content"));
        for (std::size_t i = 0; Runtime::Node* row = content->Child(i); ++i)
            if (!row->IsPendingDestroy()) names.push_back(ReadText(*row->Child(1)) + "/" + ReadText(*row->Child(2)));
        return names;
    }
    // Within this class this hides any ReadText from outside that takes a path, so calls here must
    // pass a node.
    static std::string ReadText(Runtime::Node& node) { return node.GetComponent<Runtime::Text>()->text; }

    std::size_t requestsBefore = 0;
};

TEST_F(WalletAccountsTest, OpensUntouchedAndChecksEachInput) {
    Open();
    ASSERT_TRUE(Tap(Wallet("AddAccount_Btn")));
    Frame();
    // The name starts as a single space, which must count neither as a name nor as an error.
    EXPECT_EQ(Field("Name_Input").GetText(), " ");
    EXPECT_EQ(Field("Mobile_Input").GetText(), "");  // digits only: the space does not stay
    EXPECT_FALSE(AddUsable());
    EXPECT_FALSE(IsShown(AddPopUp("NameErrorBox")));
    EXPECT_FALSE(IsShown(AddPopUp("MobileErrorBox")));

    // A name needs two letters and a mobile number exactly ten digits; an empty input blocks
    // adding without showing an error. In UTF-8 "ë" takes two bytes but is one letter, so a count
    // of bytes would wrongly let it through.
    const struct {
        std::string name, mobile;
        bool addable, nameError, mobileError;
    } cases[] = {
        {"Ana", "9876543210", true, false, false},
        {"A", "9876543210", false, true, false},
        {"Ana", "987654321", false, false, true},
        {"Ana", "98765432101", false, false, true},
        {"Ana", "", false, false, false},
        {"", "9876543210", false, false, false},
        {"Zoë", "9876543210", true, false, false},  // counted in letters, not bytes
        {"ë", "9876543210", false, true, false},
    };
    for (const auto& c : cases) {
        Field("Name_Input").SetText(c.name);
        Field("Mobile_Input").SetText(c.mobile);
        Frame();
        EXPECT_EQ(AddUsable(), c.addable) << c.name << " " << c.mobile;
        EXPECT_EQ(IsShown(AddPopUp("NameErrorBox")), c.nameError) << c.name;
        EXPECT_EQ(IsShown(AddPopUp("MobileErrorBox")), c.mobileError) << c.mobile;
    }
}

TEST_F(WalletAccountsTest, AddsAndDeletesRowsOnTheScreenOnly) {
    Open();
    ASSERT_TRUE(Tap(Wallet("AddAccount_Btn")));
    Frame();
    Add("Ana", "9876543210");
    Add("Bo", "9123456780");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Ana/9876543210", "Bo/9123456780"}));
    // An invalid account is not added, even when asked for directly.
    Field("Name_Input").SetText("C");
    Field("Mobile_Input").SetText("9123456780");
    // Called directly, past the button that would be off, so AddAccount has to check the inputs
    // itself.
    Runtime::Driver::Find(At("RedeemPanel/PaytmDetailsPanel"))->GetComponent<SubRedeemScript>()->AddAccount();
    Frame();
    EXPECT_EQ(Rows().size(), 2u);

    // Done clears the inputs and closes the pop-up, uncovering the rows' delete buttons.
    ASSERT_TRUE(Tap(AddPopUp("Done_Btn")));
    Frame();
    EXPECT_FALSE(IsShown(Wallet("AddAccountPopUp")));
    EXPECT_EQ(Field("Name_Input").GetText(), "");
    // Rows stand in the order they were added, so this is Ana's, and only Bo's may remain after
    // the deletion.
    Runtime::Node* first = Runtime::Driver::Find(Wallet("AccountsScroll/Content"))->Child(0);
    Runtime::RunLayout();  // the app lays out before drawing
    const auto deleted = Tap(*first->Find("Delete_Btn"));
    ASSERT_TRUE(deleted) << deleted.reason;
    Frames(0.1f);
    EXPECT_EQ(Rows(), std::vector<std::string>{"Bo/9123456780"});

    // Confirm, then the success pop-up's Done, close the whole panel.
    ASSERT_TRUE(Tap(Wallet("Confirm_Btn")));
    Frame();
    ASSERT_TRUE(IsShown(Wallet("SuccessPopUp")));
    ASSERT_TRUE(Tap(Wallet("SuccessPopUp/Card/SuccessDone_Btn")));
    Frame();
    EXPECT_FALSE(IsShown(At("RedeemPanel/PaytmDetailsPanel")));
    EXPECT_TRUE(IsShown(At("RedeemPanel/Catalogue")));
    // Leaves time for a request sent late, which would otherwise be missed by the count below.
    Frames(0.5f);
    EXPECT_EQ(server.Requests().size(), requestsBefore) << "the wallet accounts are sent nowhere";
}

TEST_F(WalletAccountsTest, BackClosesTheFormAndReopeningResetsIt) {
    Open();
    ASSERT_TRUE(Tap(Wallet("AddAccount_Btn")));
    Frame();
    Field("Name_Input").SetText("Ana");
    // Five digits bring up the error mark, so there is both text and an error for the reopened
    // form to lose.
    Field("Mobile_Input").SetText("98765");
    Frame();
    ASSERT_TRUE(IsShown(AddPopUp("MobileErrorBox")));
    ASSERT_TRUE(Tap(AddPopUp("Done_Btn")));
    ASSERT_TRUE(Tap(Wallet("Back_Btn")));
    Frame();
    EXPECT_FALSE(IsShown(At("RedeemPanel/PaytmDetailsPanel")));
    ASSERT_TRUE(Tap(At("RedeemPanel/Catalogue/Wallet_Btn")));
    ASSERT_TRUE(Tap(Wallet("AddAccount_Btn")));
    Frame();
    // Back to the single space of the first opening: neither the old name nor the empty text that
    // Done leaves behind may show.
    EXPECT_EQ(Field("Name_Input").GetText(), " ");
    EXPECT_FALSE(AddUsable());
    EXPECT_FALSE(IsShown(AddPopUp("MobileErrorBox")));
}

}  // namespace
}  // namespace RewardsTesting
