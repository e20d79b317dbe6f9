/*
 * Holds the panel's state and the types its rows are built from. TransType picks one of the
 * FilterLists in lists_; a reply fills that list's entries, and its ListView reads them through
 * RowCount, MakeRow and BindRow, which hands the entry to the row's TransactionItem.
 */
#pragma once
// The transaction history: four filters, each with its own list, twenty entries a page.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/core/Wiring.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ListView.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"
#include "wirerecords/RewardRecords.h"

namespace Com::Zorvani::Pavrelo {

// The sprites an entry shows: currency and redemption status.
struct TransactionPictures {
    std::string CoinImg, GCImg, Status_Success, Status_Process, Status_Cancel;
};

// One entry of the list (a row, bound to a transaction).
class TransactionItem : public Runtime::Behaviour {
public:
    void Bind(const TransactionValues& value, const TransactionPictures& pictures);

    Runtime::Handle<Runtime::Text> serialNo, TransType, TransID, TransAmt, TransTime;
    Runtime::Handle<Runtime::Image> RewardType, StatusType;
};

class TransHistory : public Runtime::Behaviour {
public:
    // The values index lists_, the scene arrays and the table in Info, so they must run from 0
    // without gaps and keep this order.
    enum class TransactionType { All = 0, SpinWheel = 1, Leaderboard = 2, Redeem = 3 };
    static constexpr int PageSize = 20;

    // A filter's label, what it sends and whether it pages.
    struct FilterInfo {
        // Shown on the buttons and also compared to find the pressed filter, so no two may be
        // alike.
        const char* label;
        const char* filter;
        // When false, OnLoadMore does nothing and the filter stays on page 0.
        bool loadMore;
    };
    static const FilterInfo& Info(TransactionType type);

    // One filter's list on screen.
    struct FilterList : Runtime::ListDataSource {
        Runtime::Handle<Runtime::ScrollRect> scroll;
        Runtime::Handle<Runtime::ListView> list;
        Runtime::Handle<Runtime::Node> noTransMsg;
        // The page last asked for, counting from 0; put back by one when it turned out empty.
        int page = 0;
        // Just the page on screen, not those before it. ReloadData must follow a change, so that
        // the view asks for its rows again.
        std::vector<TransactionValues> entries;
        // May be unset, and MakeRow then gives null; otherwise the caller owns the row it gets.
        std::function<std::unique_ptr<Runtime::Node>()> makeRow;
        // Points to the panel's own pictures, set in Awake; BindRow leaves rows alone while it is
        // null.
        const TransactionPictures* pictures = nullptr;
        int RowCount() override { return int(entries.size()); }
        std::unique_ptr<Runtime::Node> MakeRow() override { return makeRow ? makeRow() : nullptr; }
        void BindRow(Runtime::Node& row, int index) override;
    };

    void DropDownMenu_Routine(int mode);  // 1 opens the filter menu, 0 closes it
    void OnFilterButton(Runtime::Button& chosen);
    void OnRefresh();
    void OnLoadMore();
    // Accepts a null reply, which is logged and changes nothing. Codes other than 200 leave the
    // lists alone too, and 803 opens the logout panel with the server's message.
    void OnReply(std::shared_ptr<TransactionModel> reply);
    void Back();

    TransactionType TransType = TransactionType::All;
    // There is no range check: the type must be one of the four values.
    FilterList& List(TransactionType type) { return lists_[std::size_t(type)]; }
    FilterList& Current() { return List(TransType); }

    // Scene references: per filter, in the order All, SpinWheel, Leaderboard, Redeem.
    std::array<Runtime::Handle<Runtime::ScrollRect>, 4> scrolls;
    std::array<Runtime::Handle<Runtime::ListView>, 4> parents;
    std::array<Runtime::Handle<Runtime::Node>, 4> noTransMsgs;
    Runtime::Handle<Runtime::Button> DropMenu_Btn, DropDownOption1_Btn, DropDownOption2_Btn, DropDownOption3_Btn;
    Runtime::Handle<Runtime::Node> DropDownMenu, DropArrow;
    Runtime::Handle<Runtime::Button> LoadMore_Btn, Refresh_Btn, TransBack_Btn;
    std::function<std::unique_ptr<Runtime::Node>()> transactionItem;  // the entry template
    TransactionPictures pictures;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(DropMenu_Btn), LUDO_FIELD(DropDownOption1_Btn), LUDO_FIELD(DropDownOption2_Btn),
                LUDO_FIELD(DropDownOption3_Btn), LUDO_FIELD(DropDownMenu), LUDO_FIELD(DropArrow),
                LUDO_FIELD(LoadMore_Btn), LUDO_FIELD(Refresh_Btn), LUDO_FIELD(TransBack_Btn),
                LUDO_FIELD(transactionItem)};
    }
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Runtime::Routine Menu(int mode);
    void Request(TransactionType type, int page);
    void ChooseFilter(const std::string& label, Runtime::Button* chosen);
    void ClearAll();
    void ScrollToTopSoon(Runtime::Handle<Runtime::ScrollRect> scroll);
    std::array<FilterList, 4> lists_;
};

}  // namespace Com::Zorvani::Pavrelo
