/*
 * Fetches transactions page by page and shows them in the list of the chosen filter. OnEnable
 * starts with the All filter; picking an option, refreshing or loading more goes through Request,
 * whose reply reaches OnReply and replaces the entries of the list that TransType points to. Each
 * FilterList is the data source of its own ListView, so OnReply and ClearAll call ReloadData after
 * changing entries. The texts on the menu button and the options are state too: ChooseFilter finds
 * the filter by its label.
 */
#include "rewards/TransHistory.h"

#include "backend/endpoints/RewardEndpoints.h"
#include "rewards/RewardButtons.h"
#include "rewards/TransactionText.h"
#include "runtime/platform/Log.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/ui/CanvasGroup.h"
#include "ui/LogoutUserPanelView.h"
#include "ui/PanelAnimation.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Handle;
using Runtime::Node;
using namespace RewardUi;
using Type = TransHistory::TransactionType;

namespace {
constexpr int kRedeemType = 11;
constexpr std::array<Type, 4> kTypes = {Type::All, Type::SpinWheel, Type::Leaderboard, Type::Redeem};
}  // namespace

// --- one entry -----------------------------------------------------------------------------

void TransactionItem::Bind(const TransactionValues& value, const TransactionPictures& pictures) {
    if (auto* status = StatusType.Get()) {
        const bool redeem = value.transactionType == kRedeemType;
        // Switched both ways, so that a row bound again to an entry of another type shows or hides
        // the picture correctly.
        status->node().SetActive(redeem);
        const std::string state = value.status.value_or("");
        if (redeem && state == "Success") status->SetSprite(pictures.Status_Success);
        if (redeem && state == "Pending") status->SetSprite(pictures.Status_Process);
        if (redeem && state == "Failed") status->SetSprite(pictures.Status_Cancel);
    }
    Write(serialNo, std::to_string(value.SNo) + ".");
    Write(TransType, TransactionText::TypeLabel(value.transactionType));
    Write(TransID, "ID : " + value.transactionId.value_or(""));
    Write(TransAmt, std::to_string(value.ammount));
    if (auto* currency = RewardType.Get()) {
        if (value.cointType == 0) currency->SetSprite(pictures.CoinImg);
        if (value.cointType == 1) currency->SetSprite(pictures.GCImg);
    }
    Write(TransTime, TransactionText::Time(value.transactionDate));
}

void TransHistory::FilterList::BindRow(Node& row, int index) {
    auto* item = row.GetComponent<TransactionItem>();
    if (!item || index < 0 || index >= int(entries.size()) || !pictures) return;
    item->Bind(entries[std::size_t(index)], *pictures);
}

// --- the panel ---------------------------------------------------------------------------------

const TransHistory::FilterInfo& TransHistory::Info(TransactionType type) {
    // Indexed by the enum's value, so the rows must keep its order: Leaderboard is 2 and finds the
    // third.
    static const FilterInfo infos[] = {{"All", "all", true},
                                       {"SpinWheel", "spinWheel", true},
                                       {"Leaderboard", "leaderboardReward", true},
                                       {"Redeem", "Redeem", false}};
    return infos[std::size_t(type)];
}

// Copies the scene references into the four lists, so they must be set before this runs; pictures
// is only pointed to and may be filled later. The views get pointers to the elements of lists_,
// which must therefore stay where they are.
void TransHistory::Awake() {
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        FilterList& l = lists_[i];
        l.scroll = scrolls[i];
        l.list = parents[i];
        l.noTransMsg = noTransMsgs[i];
        l.makeRow = transactionItem;
        l.pictures = &pictures;
        if (auto* list = l.list.Get()) list->dataSource = &l;
    }
}

void TransHistory::Start() {
    if (auto* b = DropMenu_Btn.Get())
        b->onClick.AddListener([this] { DropDownMenu_Routine(Shown(DropDownMenu) ? 0 : 1); });
    for (auto* option : {&DropDownOption1_Btn, &DropDownOption2_Btn, &DropDownOption3_Btn})
        if (auto* b = option->Get()) b->onClick.AddListener([this, b] { OnFilterButton(*b); });
    if (auto* b = Refresh_Btn.Get()) b->onClick.AddListener([this] { OnRefresh(); });
    if (auto* b = LoadMore_Btn.Get()) b->onClick.AddListener([this] { OnLoadMore(); });
    if (auto* b = TransBack_Btn.Get()) b->onClick.AddListener([this] { Back(); });
}

// Each showing starts afresh on the first page of All, with the other three filters on the options
// in a fixed order, whatever was chosen last time.
void TransHistory::OnEnable() {
    DropDownMenu_Routine(0);
    for (FilterList& l : lists_) Show(l.noTransMsg, false);
    TransType = Type::All;
    List(Type::All).page = 0;
    Request(Type::All, 0);
    ScrollToTopSoon(List(Type::All).scroll);
    for (Type t : kTypes)
        if (auto* s = List(t).scroll.Get()) s->node().SetActive(t == Type::All);
    if (auto* b = DropMenu_Btn.Get()) Write(Handle<Runtime::Text>(LabelOf(b)), Info(Type::All).label);
    const Type others[] = {Type::SpinWheel, Type::Leaderboard, Type::Redeem};
    Handle<Runtime::Button>* options[] = {&DropDownOption1_Btn, &DropDownOption2_Btn, &DropDownOption3_Btn};
    for (std::size_t i = 0; i < 3; ++i)
        if (auto* b = options[i]->Get()) Write(Handle<Runtime::Text>(LabelOf(b)), Info(others[i]).label);
}

// Entries exist only while the panel is shown.
void TransHistory::OnDisable() { ClearAll(); }

void TransHistory::ClearAll() {
    for (FilterList& l : lists_) {
        l.entries.clear();
        if (auto* list = l.list.Get()) list->ReloadData();
    }
}

void TransHistory::ScrollToTopSoon(Handle<Runtime::ScrollRect> scroll) {
    // The address in the name keeps the delayed calls of different lists apart. The handle is
    // looked up again after the 0.1 s, as the view may be gone by then.
    Invoke("ScrollToTop" + std::to_string(reinterpret_cast<std::uintptr_t>(scroll.Get())), [scroll] {
        if (auto* s = scroll.Get()) s->SetVerticalNormalizedPosition(1);
    }, 0.1f);
}

void TransHistory::DropDownMenu_Routine(int mode) {
    StartCoroutine(Menu(mode));
}

Runtime::Routine TransHistory::Menu(int mode) {
    co_await Runtime::WaitForEndOfFrame();
    // Looked up after the wait, so a menu destroyed meanwhile just ends the routine.
    Node* menu = DropDownMenu.Get();
    if (!menu) co_return;
    auto* group = menu->GetComponent<Runtime::CanvasGroup>();
    const Runtime::Vector3 at = menu->LocalPosition();
    // Opening activates the menu before moving it to y 599; closing moves it to 700 and
    // deactivates it only after the 0.1 s the move takes.
    if (mode == 1) {
        menu->SetActive(true);
        Runtime::Tween::LocalMove(*menu, {at.x, 599, at.z}, 0.1f);
        if (auto* arrow = DropArrow.Get()) Runtime::Tween::Rotate(*arrow, 0, 0.2f);
        if (group) Runtime::Tween::Fade(*group, 1, 0.2f).SetEase(Runtime::Ease::Linear);
    } else {
        Runtime::Tween::LocalMove(*menu, {at.x, 700, at.z}, 0.1f);
        if (auto* arrow = DropArrow.Get()) Runtime::Tween::Rotate(*arrow, 180, 0.2f);
        if (group) Runtime::Tween::Fade(*group, 0, 0.2f).SetEase(Runtime::Ease::Linear);
        Handle<Node> hide(menu);
        co_await Runtime::WaitForSeconds(0.1f);
        if (hide) hide->SetActive(false);
    }
}

void TransHistory::OnFilterButton(Runtime::Button& chosen) {
    // A button without a text gives an empty label, which matches no filter, so the choice only
    // closes the menu.
    Runtime::Text* label = LabelOf(&chosen);
    ChooseFilter(label ? label->text : "", &chosen);
}

// Passes the current label and no button: the first page is asked for again and no option text
// changes.
void TransHistory::OnRefresh() { ChooseFilter(Info(TransType).label, nullptr); }

void TransHistory::ChooseFilter(const std::string& label, Runtime::Button* chosen) {
    FilterList& active = Current();
    if (auto* s = active.scroll.Get()) s->node().SetActive(false);
    ScrollToTopSoon(active.scroll);
    Show(active.noTransMsg, false);
    for (Type t : kTypes) {
        if (label != Info(t).label) continue;
        // Taken before TransType changes, as the pressed option receives the label of the filter
        // being left. From All, pressing Redeem makes the menu button read Redeem and that option
        // read All, so the four labels stay spread over the four buttons.
        const Type was = TransType;
        if (auto* b = DropMenu_Btn.Get()) Write(Handle<Runtime::Text>(LabelOf(b)), label);
        if (chosen) Write(Handle<Runtime::Text>(LabelOf(chosen)), Info(was).label);
        TransType = t;
        List(t).page = 0;
        Request(t, 0);
        if (auto* s = List(t).scroll.Get()) s->node().SetActive(true);
        break;
    }
    // An unknown label only closes the menu; the list shown before comes back.
    if (auto* s = Current().scroll.Get()) s->node().SetActive(true);
    DropDownMenu_Routine(0);
}

void TransHistory::OnLoadMore() {
    if (!Info(TransType).loadMore) return;
    FilterList& l = Current();
    // Counted up before the reply: from 0 to 1, say, and OnReply goes back to 0 if that page is
    // empty.
    ++l.page;
    Request(TransType, l.page);
}

void TransHistory::Request(TransactionType type, int page) {
    auto api = std::make_shared<TransactionAPI>();
    // The reply may come after the panel is destroyed; the handle then gives null and the reply is
    // dropped.
    Handle<TransHistory> self(this);
    api->FetchTransHistoryData(
        *this,
        [self](BackendReply<TransactionModel> answer) {
            if (auto* history = self.Get()) history->OnReply(std::move(answer.record));
        },
        Info(type).filter, page, PageSize);
}

// Shown in the list of the filter current when the reply arrives.
void TransHistory::OnReply(std::shared_ptr<TransactionModel> reply) {
    if (!reply) {
        Runtime::Log::Error("TransHistory :: OnReply :: no reply");
        return;
    }
    if (reply->response_code == 803) {
        LogoutUserPanelView::Show(reply->message.value_or(""));
        return;
    }
    if (reply->response_code != 200) return;
    FilterList& current = Current();
    const std::vector<TransactionValues> data = reply->data.value_or(std::vector<TransactionValues>{});
    if (data.empty()) {
        // The next load more asks for the same page again; what is shown stays.
        // A list with nothing in it says so, whichever filter it is.
        if (current.entries.empty()) Show(current.noTransMsg, true);
        if (current.page > 0) --current.page;
        return;
    }
    // A new page replaces the one before it rather than being added to it. The other filters'
    // entries go too, so only the current list holds any.
    ClearAll();
    current.entries = data;
    if (auto* list = current.list.Get()) list->ReloadData();
}

void TransHistory::Back() {
    PanelAnimation::Pop(&node(), 0);
}

}  // namespace Com::Zorvani::Pavrelo
