// The transaction history: how an entry reads, the filters and their labels, paging and
// empty pages.
#include <gtest/gtest.h>

#include "rewards/TransHistory.h"
#include "rewards/TransactionText.h"
#include "tests/rewards/RewardsFixture.h"

namespace RewardsTesting {
namespace {

// An empty part gives the panel's own path with a slash at the end, which one test uses to reach
// the TransHistory component.
std::string History(const std::string& part) { return "HomeScene/Home/TransactionPanel/" + part; }

// The keys "ammount" and "cointType" are spelled as the reply spells them; correcting them here
// would leave those fields unread. The serial number also forms the id, so entry 1 carries TXN1.
std::string Entry(int sno, int type, const std::string& date, int amount, int coin, const std::string& status) {
    return R"({"transactionType":)" + std::to_string(type) + R"(,"transactionDate":")" + date + R"(","ammount":)" +
           std::to_string(amount) + R"(,"cointType":)" + std::to_string(coin) + R"(,"transactionId":"TXN)" +
           std::to_string(sno) + R"(","SNo":)" + std::to_string(sno) + R"(,"status":")" + status + "\"}";
}
// An empty string gives an empty data array, which stands for a page past the end or a filter
// without entries.
std::string Page(const std::string& entries) {
    return R"({"status":true,"response_code":200,"message":"Transactions","data":[)" + entries + "]}";
}

// Adding 5:30 can change the day, month or year: 22:15 becomes 03:45 on the next day, and 18:30 on
// 31 December becomes midnight of 1 January. Noon and midnight both read 12:00, as there is no am
// or pm. Seconds are dropped, not rounded, so 18:29:59 gives 11:59. The last case crosses into a
// leap day and has fractional seconds.
TEST(TransactionText, TimeAtUtcPlusFiveThirtyOnATwelveHourClock) {
    const struct {
        const char* utc;
        const char* shown;
    } cases[] = {{"2023-12-17T22:15:00Z", "03:45, 18/12/2023"},
                 {"2024-01-31T06:30:00Z", "12:00, 31/01/2024"},
                 {"2024-12-31T18:29:59Z", "11:59, 31/12/2024"},
                 {"2024-12-31T18:30:00Z", "12:00, 01/01/2025"},
                 {"2024-02-28T20:00:00.500Z", "01:30, 29/02/2024"}};
    for (const auto& c : cases) {
        const auto date = Com::Zorvani::Pavrelo::DateTime::ParseIso8601(c.utc);
        ASSERT_TRUE(date) << c.utc;
        EXPECT_EQ(TransactionText::Time(*date), c.shown) << c.utc;
    }
}

// The last named type tried is 14; 15 and -1 lie just outside the range on either side and must
// not be used to index a table of names.
TEST(TransactionText, TypeNamesWithSpacesAndANeutralLabelBeyondThem) {
    const struct {
        int type;
        const char* label;
    } cases[] = {{0, "None"},         {1, "SPIN WHEEL"},  {11, "REDEEM"}, {13, "GAMERCASH CONVERSION"},
                 {14, "VOUCHER REFUND"}, {15, "Transaction"}, {-1, "Transaction"}};
    for (const auto& c : cases) EXPECT_EQ(TransactionText::TypeLabel(c.type), c.label) << c.type;
}

class TransHistoryTest : public RewardsTest {
protected:
    // The two entries differ in type, status and coin, so a test can tell which one a row shows.
    // The frames let the profile panel open before its button is tapped.
    void Open() {
        SetReplyFor("/api/game/listTransactions", 200,
                    Page(Entry(1, 11, "2023-12-17T22:15:00Z", 200, 1, "Pending") + "," +
                         Entry(2, 1, "2023-12-17T10:00:00Z", 75, 0, "Success")));
        LoadHome();
        ASSERT_TRUE(Tap(At("Dock/Profile_Btn")));
        Frames(0.7f);
        ASSERT_TRUE(Tap(At("UserProfilePanel/ProfileCard/Transaction_Btn")));
        Answer();
    }
    // The option is the name of a button, not of a filter, because the captions move between
    // buttons as choices are made. The menu closes after a choice, so it is opened anew each time.
    void Menu(const std::string& option) {
        ASSERT_TRUE(Tap(History("DropMenu_Btn")));
        Frames(0.3f);
        auto tapped = Tap(History("DropDownAnchor/DropDownMenu/" + option));
        ASSERT_TRUE(tapped) << tapped.reason;
        Answer();
    }
    static std::string Label(const std::string& path) { return ReadText(History(path)); }
    // The targets include the query string, so the last element shows which filter and page were
    // asked for most recently.
    std::vector<std::string> Targets() const {
        std::vector<std::string> out;
        for (const auto& r : RequestsTo("/api/game/listTransactions")) out.push_back(r.target);
        return out;
    }
    // A missing list, row, part or text component reads as empty text, so the comparison fails
    // with a message where a bare lookup would crash.
    static std::string Row(int i, const std::string& part) {
        Runtime::Node* content = Runtime::Driver::Find(History("All_Scroll/Content"));
        Runtime::Node* row = content ? content->Child(std::size_t(i)) : nullptr;
        Runtime::Node* n = row ? row->Find(part) : nullptr;
        auto* t = n ? n->GetComponent<Runtime::Text>() : nullptr;
        return t ? t->text : "";
    }
};

// Row 0 is a pending redemption and row 1 a spin. The spin arrives with the status "Success" and
// still shows no mark, so the mark depends on the type as well as the status.
TEST_F(TransHistoryTest, EntriesReadAsTheTransactionsSay) {
    Open();
    EXPECT_EQ(Targets().back(), "/api/game/listTransactions?filter=all&page=0&limit=20");
    EXPECT_EQ(Row(0, "serialNo"), "1.");
    EXPECT_EQ(Row(0, "TransType"), "REDEEM");
    EXPECT_EQ(Row(0, "TransID"), "ID : TXN1");
    EXPECT_EQ(Row(0, "TransAmt"), "200");
    EXPECT_EQ(Row(0, "TransTime"), "03:45, 18/12/2023");
    auto* content = Runtime::Driver::Find(History("All_Scroll/Content"));
    EXPECT_EQ(content->Child(0)->Find("StatusType")->GetComponent<Runtime::Image>()->SpritePath(), "Rewards/StatusPending");
    EXPECT_EQ(content->Child(0)->Find("RewardType")->GetComponent<Runtime::Image>()->SpritePath(), "Home/Dizud");
    EXPECT_FALSE(content->Child(1)->Find("StatusType")->ActiveSelf()) << "a spin has no status mark";
    EXPECT_EQ(Row(1, "TransType"), "SPIN WHEEL");
}

// The chosen option and the menu button trade captions. Tapping option 3 twice therefore asks for
// Redeem first and for all the second time: the caption decides the filter, not the button.
TEST_F(TransHistoryTest, ChoosingAFilterSwapsTheLabels) {
    Open();
    Menu("DropDownOption3_Btn");  // "Redeem"
    EXPECT_EQ(Label("DropMenu_Btn/Caption"), "Redeem");
    EXPECT_EQ(Label("DropDownAnchor/DropDownMenu/DropDownOption3_Btn/Caption"), "All");
    EXPECT_EQ(Targets().back(), "/api/game/listTransactions?filter=Redeem&page=0&limit=20");
    EXPECT_TRUE(IsShown(History("Redeem_Scroll")));
    EXPECT_FALSE(IsShown(History("All_Scroll")));
    Menu("DropDownOption3_Btn");  // now "All"
    EXPECT_EQ(Label("DropMenu_Btn/Caption"), "All");
    EXPECT_EQ(Label("DropDownAnchor/DropDownMenu/DropDownOption3_Btn/Caption"), "Redeem");
    EXPECT_EQ(Targets().back(), "/api/game/listTransactions?filter=all&page=0&limit=20");
    EXPECT_FALSE(IsShown(History("DropDownAnchor/DropDownMenu")));
}

// The page number moves on only when a page brings entries. Page 0 is on show, page 1 comes back
// empty, and the next press asks for page 1 again instead of page 2.
TEST_F(TransHistoryTest, AnEmptyPageKeepsThePreviousOneAndIsAskedAgain) {
    Open();
    // This replaces the two-entry reply for the filters chosen further down as well, which is why
    // their lists come up empty.
    SetReplyFor("/api/game/listTransactions", 200, Page(""));
    ASSERT_TRUE(Tap(History("LoadMore_Btn")));
    Answer();
    EXPECT_EQ(Targets().back(), "/api/game/listTransactions?filter=all&page=1&limit=20");
    EXPECT_EQ(Row(0, "TransID"), "ID : TXN1") << "the page shown stays";
    ASSERT_TRUE(Tap(History("LoadMore_Btn")));
    Answer();
    EXPECT_EQ(Targets().back(), "/api/game/listTransactions?filter=all&page=1&limit=20");
    EXPECT_FALSE(IsShown(History("All_NoTransMsg"))) << "a list with entries shows them, not the message";

    // A filter with nothing in it says so.
    Menu("DropDownOption1_Btn");
    EXPECT_TRUE(IsShown(History("Spin_NoTransMsg")));
    // Option 3 still means Redeem here, since choosing option 1 changed only that button's
    // caption.
    Menu("DropDownOption3_Btn");
    EXPECT_TRUE(IsShown(History("Redeem_NoTransMsg")));
    EXPECT_FALSE(IsShown(History("Spin_NoTransMsg")));
    ASSERT_TRUE(Tap(History("LoadMore_Btn")));
    Answer();
    EXPECT_EQ(Targets().back(), "/api/game/listTransactions?filter=Redeem&page=0&limit=20") << "Redeem does not page";
}

TEST_F(TransHistoryTest, AReplyGoesToTheFilterCurrentWhenItArrives) {
    Open();
    auto& history = *Runtime::Driver::Find(History(""))->GetComponent<TransHistory>();
    // The filter is switched directly, without a request, to act out a choice made while a reply
    // is still on its way.
    history.TransType = TransHistory::TransactionType::Leaderboard;
    auto reply = std::make_shared<TransactionModel>();
    reply->response_code = 200;
    // One default entry is enough, because only the number of entries is checked.
    reply->data = std::vector<TransactionValues>{TransactionValues{}};
    history.OnReply(reply);
    EXPECT_EQ(history.List(TransHistory::TransactionType::Leaderboard).entries.size(), 1u);
    // Open had put two entries in this list, so it is empty only if the reply cleared it.
    EXPECT_TRUE(history.List(TransHistory::TransactionType::All).entries.empty()) << "every other list is emptied";
}

}  // namespace
}  // namespace RewardsTesting
