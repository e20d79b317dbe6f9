/*
 * Shows one board at a time: SelectTab empties the board's list, then asks for its first page and
 * the player's own rank. OnFirstPage puts the top three on the podium and the rest into the
 * board's BoardList, from which the list view makes and binds its rows. LoadMore asks for later
 * pages, which OnMorePage appends to the same list. The podium, the message, the timer and the own
 * line exist once and serve all four boards, while lists, tabs and page counts are kept per board.
 * Requests hold a handle to the panel, so an answer after its end does nothing.
 */
#include "leaderboard/LeaderBoardPanelView.h"

#include <unordered_map>

#include "backend/DeploymentSettings.h"
#include "backend/endpoints/LeaderboardEndpoints.h"
#include "engine/GameConstants.h"
#include "net/pictures/PictureLoader.h"
#include "runtime/core/DeviceState.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/PlatformServices.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Sprite.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/LogoutUserPanelView.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Handle;
using Runtime::Node;
using Type = LeaderBoardPanelView::LeaderBoardType;
namespace Text = LeaderboardText;

namespace {

constexpr Type kTypes[] = {Type::Daily, Type::Weekly, Type::Monthly, Type::AllTime};

void Write(const Handle<Runtime::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

// The address each image waits for: a later picture wins over an earlier download.
std::unordered_map<const Runtime::Image*, std::string>& Wanted() {
    static Runtime::DeviceValue<std::unordered_map<const Runtime::Image*, std::string>> wanted;
    return wanted;
}

void ShowPicture(Runtime::Image& target, const std::string& sprite) {
    // Forgetting the awaited address first means a download still on its way finds no entry for
    // this image and cannot replace the sprite. If the sprite cannot be loaded, the image keeps
    // what it shows.
    Wanted().erase(&target);
    if (Runtime::Resources::Device().Load(sprite)) target.SetSprite(sprite);
}

}  // namespace

void ShowPlayerPicture(Runtime::Behaviour& owner, Runtime::Image& target, const std::string& photo,
                       const std::vector<std::string>& avatars) {
    // One or two characters are taken as an avatar number: "7" shows avatars[6]. A number outside
    // the list, such as "12" with ten avatars, is logged and the image stays as it was.
    if (Text::IsAvatarNumber(photo)) {
        const int number = Text::AvatarNumber(photo, int(avatars.size()));
        if (number > 0) ShowPicture(target, avatars[std::size_t(number - 1)]);
        else Runtime::Log::Error("LeaderBoard :: no built-in avatar " + photo);
        return;
    }
    // The address is noted before the load starts, so that even a callback that ran at once would
    // find it.
    Wanted()[&target] = photo;
    Handle<Runtime::Image> image(&target);
    Net::PictureLoader::Device().Load(owner, photo, [image, photo](const Net::PictureResult& picture) {
        Runtime::Image* shown = image.Get();
        if (!shown) return;
        auto wanted = Wanted().find(shown);
        // Suppose a row is reused for another player while the first picture still loads: the
        // entry now holds the second address, so the first result is dropped and the second one is
        // shown when it comes.
        if (wanted == Wanted().end() || wanted->second != photo) return;
        Wanted().erase(wanted);
        if (picture) shown->sprite = picture.sprite;
        else Runtime::Log::Error("LeaderBoard :: picture " + photo + " failed: " + picture.error);
    });
}

// --- a board's rows --------------------------------------------------------------------------

std::unique_ptr<Node> LeaderBoardPanelView::BoardList::MakeRow() {
    return view && view->leaderBoardItem ? view->leaderBoardItem() : nullptr;
}

void LeaderBoardPanelView::BoardList::BindRow(Node& row, int index) {
    auto* item = row.GetComponent<LeaderBoradItem>();
    // The index is checked against the current entries because they are cleared and refilled while
    // rows exist.
    if (!item || !view || index < 0 || index >= int(entries.size())) return;
    const Entry& e = entries[std::size_t(index)];
    Write(item->playerRank, std::to_string(e.rank));
    Write(item->playerName, e.name);
    Write(item->playerXP, std::to_string(e.xp));
    if (auto* picture = item->playerProfilePic.Get()) ShowPlayerPicture(*item, *picture, e.photo, view->avatarImage);
}

// --- the panel -------------------------------------------------------------------------------

void LeaderBoardPanelView::Awake() {
    // Each list view gets a pointer into lists_, a member of this panel, so the data sources exist
    // as long as the panel does. view is set first because MakeRow and BindRow reach the template
    // and the avatars through it.
    for (Type t : kTypes) {
        BoardList& l = List(t);
        l.view = this;
        if (auto* list = lists[std::size_t(t)].Get()) list->dataSource = &l;
    }
}

void LeaderBoardPanelView::Start() {
    for (Type t : kTypes)
        if (auto* tab = tabs[std::size_t(t)].Get())
            tab->onValueChanged.AddListener([this, t](bool on) { TabChanged(t, on); });
    if (auto* b = LoadMore_Btn.Get()) b->onClick.AddListener([this] { LoadMore(); });
    if (auto* b = Refresh_Btn.Get()) b->onClick.AddListener([this] { Refresh(); });
    if (auto* b = Share_Btn.Get()) b->onClick.AddListener([this] { Share(); });
}

void LeaderBoardPanelView::OnEnable() {
    for (Type t : kTypes) {
        if (auto* tab = tabs[std::size_t(t)].Get()) {
            tab->interactable = true;
            // The toggles are reset without notice so that TabChanged does not run for them.
            // SelectTab is then called directly at the end, which loads the daily board once.
            tab->SetIsOnWithoutNotify(false);
            if (auto* group = toggleGroup.Get()) tab->group = group;
        }
        if (auto* board = boards[std::size_t(t)].Get()) board->SetActive(false);
        Look(t, t == Type::Daily);
    }
    leaderBoardType = Type::Daily;
    if (auto* daily = tabs[0].Get()) daily->SetIsOnWithoutNotify(true);
    SelectTab(Type::Daily);
}

// Stopping the routine skips its own last line, so countdown_ is cleared here. Otherwise
// FillFirstPage would take the countdown as still running after the next opening and start none.
void LeaderBoardPanelView::OnDisable() {
    if (countdown_) StopCoroutine(countdown_);
    countdown_ = 0;
    timeRemaining = 0;
}

void LeaderBoardPanelView::Look(Type type, bool active) {
    if (auto* tab = tabs[std::size_t(type)].Get())
        if (auto* face = tab->node().GetComponent<Runtime::Image>())
            if (!Active_Sprite.empty()) face->SetSprite(active ? Active_Sprite : InActive_Sprite);
    if (auto* label = tabLabels[std::size_t(type)].Get()) label->color = {1, 1, 1, active ? 1.f : 170.f / 255.f};
}

// The tab being left becomes pressable again and loses its rows. They are not kept for a return,
// since SelectTab always asks for the first page anew.
void LeaderBoardPanelView::TabChanged(Type type, bool on) {
    if (on) {
        SelectTab(type);
        return;
    }
    if (auto* tab = tabs[std::size_t(type)].Get()) tab->interactable = true;
    Look(type, false);
    List(type).entries.clear();
    if (auto* list = lists[std::size_t(type)].Get()) list->ReloadData();
}

void LeaderBoardPanelView::SelectTab(Type type) {
    const std::size_t i = std::size_t(type);
    List(type).entries.clear();
    if (auto* list = lists[i].Get()) list->ReloadData();
    // The selected tab cannot be pressed while it is active; TabChanged and OnEnable make it
    // pressable again.
    if (auto* tab = tabs[i].Get()) tab->interactable = false;
    Look(type, true);
    // The counts of all four boards go back to 0, so the next LoadMore asks for page 1 whichever
    // board is shown.
    scrollCount_ = {};
    // Shown before the request goes out, so that the answer that hides it always comes later.
    if (auto* loader = leaderBoardLoader.Get()) loader->SetActive(true);
    leaderBoardType = type;
    RequestFirstPage(type);
    RequestOwnRank(type);
    currenTransform = type;
    ScrollSoon(type, 1);
    for (Type t : kTypes)
        if (auto* board = boards[std::size_t(t)].Get()) board->SetActive(t == type);
}

void LeaderBoardPanelView::RequestFirstPage(Type type) {
    auto api = std::make_shared<LeaderBoardAPI>();
    Handle<LeaderBoardPanelView> self(this);
    // Asks for page 0 with 30 rows. The filter comes back with the answer, and OnFirstPage finds
    // the board from it rather than from the tab selected at that moment.
    api->GetLeaderBoardInfo(
        *this,
        [self](BackendReply<LeaderBoardModel> answer, std::string filter) {
            if (auto* view = self.Get()) view->OnFirstPage(std::move(answer.record), filter);
        },
        Text::FiltersOf(type).first, 0, FirstPageSize);
}

void LeaderBoardPanelView::RequestOwnRank(Type type) {
    auto api = std::make_shared<UserRankAPI>();
    Handle<LeaderBoardPanelView> self(this);
    api->GetUserRankInfo(
        *this,
        [self](BackendReply<UserRankModel> answer, std::string filter) {
            if (auto* view = self.Get()) view->OnOwnRank(std::move(answer.record), filter);
        },
        Text::FiltersOf(type).first);
}

void LeaderBoardPanelView::OnFirstPage(std::shared_ptr<LeaderBoardModel> reply, const std::string& filter) {
    if (!reply) {
        // No answer at all: nothing to wait for any more.
        if (auto* loader = leaderBoardLoader.Get()) loader->SetActive(false);
        ErrorPopupPanelView::Show("The leaderboard could not be reached. Try again.",
                                  GameConstants::InvalidLeaderBoard);
        return;
    }
    // This code opens the logout panel with the server's message instead of the error popup.
    if (reply->response_code == 803) {
        LogoutUserPanelView::Show(reply->message.value_or(""));
        return;
    }
    if (reply->response_code == 200) {
        // BoardOf sets type only when it returns true, so it must not be read on the other path.
        Type type;
        if (Text::BoardOf(filter, type)) FillFirstPage(type, *reply);
        if (auto* loader = leaderBoardLoader.Get()) loader->SetActive(false);
        return;
    }
    if (auto* loader = leaderBoardLoader.Get()) loader->SetActive(false);
    ErrorPopupPanelView::Show(reply->message.value_or(""), GameConstants::InvalidLeaderBoard);
}

void LeaderBoardPanelView::FillFirstPage(Type type, const LeaderBoardModel& reply) {
    BoardList& l = List(type);
    l.entries.clear();
    timeRemaining = double(Text::SecondsLeft(reply.currentTime, reply.todayEndTime));
    if (!countdown_) countdown_ = StartCoroutine(Countdown((long long)timeRemaining));
    // An empty vector takes the place of missing data, so the podium and the list handle it like a
    // page without rows. It must outlive the reference that may be bound to it.
    const std::vector<LeaderBoardData> none;
    const std::vector<LeaderBoardData>& rows = reply.data ? *reply.data : none;
    FillPodium(rows);
    if (rows.empty()) {
        Write(errorMsg, Text::EmptyBoard);
    } else {
        Write(errorMsg, "");
        // The first three stand on the podium; the list ranks the rest by their place.
        for (std::size_t i = 3; i < rows.size(); ++i)
            l.entries.push_back({int(i + 1), rows[i].userXp, rows[i].name.value_or(""), rows[i].photo.value_or("")});
    }
    if (auto* list = lists[std::size_t(type)].Get()) list->ReloadData();
}

void LeaderBoardPanelView::FillPodium(const std::vector<LeaderBoardData>& rows) {
    if (rows.empty()) {
        for (std::size_t i = 0; i < 3; ++i) {
            Write(trophyName[i], "");
            Write(trophyXP[i], "");
            if (auto* picture = trophyImage[i].Get()) {
                // The default is first tried as a sprite; only when that fails is it read as a
                // player picture field, that is, an avatar number or an address.
                if (Runtime::Resources::Device().Load(defaultPicture)) ShowPicture(*picture, defaultPicture);
                else ShowPlayerPicture(*this, *picture, defaultPicture, avatarImage);
            }
        }
        return;
    }
    for (std::size_t i = 0; i < 3 && i < rows.size(); ++i) {
        Write(trophyName[i], rows[i].name.value_or(""));
        Write(trophyXP[i], std::to_string(rows[i].userXp));
        if (auto* picture = trophyImage[i].Get())
            ShowPlayerPicture(*this, *picture, rows[i].photo.value_or(""), avatarImage);
    }
}

void LeaderBoardPanelView::OnOwnRank(std::shared_ptr<UserRankModel> reply, const std::string&) {
    // Without a usable answer the own line keeps its earlier text, and no message is shown. Only
    // the first row of the answer is used.
    if (!reply || reply->response_code != 200 || !reply->data || reply->data->empty()) return;
    const UserRankData& mine = reply->data->front();
    Write(myXpText, std::to_string(mine.userXp));
    Write(myRankText, Text::OwnRank(mine.rank, mine.userXp));
    Write(myNameText, mine.name.value_or(""));
    if (auto* picture = myAvatarImage.Get()) ShowPlayerPicture(*this, *picture, mine.photo.value_or(""), avatarImage);
}

void LeaderBoardPanelView::LoadMore() {
    const Type type = leaderBoardType;
    // The count is raised before it is used because page 0 is the first page: the first press asks
    // for page 1, the second for page 2.
    const int page = ++scrollCount_[std::size_t(type)];
    currenTransform = type;
    auto api = std::make_shared<LeaderBoardAPI>();
    Handle<LeaderBoardPanelView> self(this);
    api->GetLeaderBoardInfo(
        *this,
        [self](BackendReply<LeaderBoardModel> answer, std::string filter) {
            if (auto* view = self.Get()) view->OnMorePage(std::move(answer.record), filter);
        },
        Text::FiltersOf(type).more, page, MorePageSize);
    RequestOwnRank(type);
}

// The rows go to the board in currenTransform, set by LoadMore and SelectTab. The filter cannot
// serve for this on the all-time board, because its later pages are asked for with "alltime",
// which BoardOf does not match.
void LeaderBoardPanelView::OnMorePage(std::shared_ptr<LeaderBoardModel> reply, const std::string&) {
    if (!reply || !reply->data || reply->data->empty()) return;
    Write(errorMsg, "");
    BoardList& l = List(currenTransform);
    for (const LeaderBoardData& row : *reply->data)
        l.entries.push_back({row.rank, row.userXp, row.name.value_or(""), row.photo.value_or("")});
    if (auto* list = lists[std::size_t(currenTransform)].Get()) list->ReloadData();
    ScrollSoon(leaderBoardType, 0);
}

// The short delay puts the scroll after the rest of the calling method, such as SelectTab showing
// the board. The callback holds only a handle to the scroll area, not the panel.
void LeaderBoardPanelView::ScrollSoon(Type type, float position) {
    Handle<Runtime::ScrollRect> scroll = scrolls[std::size_t(type)];
    Invoke(
        "Scroll" + std::to_string(int(type)),
        [scroll, position] {
            if (auto* s = scroll.Get()) s->SetVerticalNormalizedPosition(position);
        },
        0.1f);
}

Runtime::Routine LeaderBoardPanelView::Countdown(long long seconds) {
    while (seconds > 0) {
        // One second is taken off before the text is written: 90 seconds start at
        // "00d:00h:01m:29s" and the last text is all zeros. Clearing countdown_ after the loop
        // lets a later first page start a new countdown.
        --seconds;
        timeRemaining = double(seconds);
        Write(timerLeft, Text::Countdown(seconds));
        co_await Runtime::WaitForSeconds(1);
    }
    countdown_ = 0;
}

void LeaderBoardPanelView::Share() {
    Runtime::Platform::Share().ShareText("Share Via", subject,
                                         subject + body + DeploymentSettings::Current().referralStoreLink);
}

}  // namespace Com::Zorvani::Pavrelo
