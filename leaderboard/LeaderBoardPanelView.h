#pragma once
// The leaderboard panel of the home screen: four boards by experience points (daily,
// weekly, monthly, all-time), each a podium of the top three over a recycled list of the
// rest, with the player's own line, a countdown to the end of the period, load more,
// refresh and share.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wirerecords/LeaderboardRecords.h"
#include "leaderboard/LeaderboardText.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ListView.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

// Shows a player picture field: a built-in avatar (`avatars[number - 1]`) or, for anything
// else, the picture downloaded from the field's address. A download that arrives after the
// image was given another picture is dropped.
void ShowPlayerPicture(Runtime::Behaviour& owner, Runtime::Image& target, const std::string& photo,
                       const std::vector<std::string>& avatars);

// One row of a board's list.
class LeaderBoradItem : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Text> playerRank, playerName, playerXP;
    Runtime::Handle<Runtime::Image> playerProfilePic;
};

class LeaderBoardPanelView : public Runtime::Behaviour {
public:
    using LeaderBoardType = LeaderboardText::Board;
    static constexpr int FirstPageSize = 30;
    static constexpr int MorePageSize = 50;

    // What a row shows.
    struct Entry {
        int rank = 0;
        int xp = 0;
        std::string name, photo;
    };
    // One board's rows, handed to its list view.
    struct BoardList : Runtime::ListDataSource {
        std::vector<Entry> entries;
        LeaderBoardPanelView* view = nullptr;
        int RowCount() override { return int(entries.size()); }
        std::unique_ptr<Runtime::Node> MakeRow() override;
        void BindRow(Runtime::Node& row, int index) override;
    };

    // Scene references, per board in the order daily, weekly, monthly, all-time.
    std::array<Runtime::Handle<Runtime::Toggle>, 4> tabs;  // Daily_Btn ... AllTime_Btn
    std::array<Runtime::Handle<Runtime::Text>, 4> tabLabels;
    Runtime::Handle<Runtime::ToggleGroup> toggleGroup;
    std::string Active_Sprite, InActive_Sprite;
    std::array<Runtime::Handle<Runtime::Node>, 4> boards;
    std::array<Runtime::Handle<Runtime::ScrollRect>, 4> scrolls;
    std::array<Runtime::Handle<Runtime::ListView>, 4> lists;
    std::function<std::unique_ptr<Runtime::Node>()> leaderBoardItem;  // the row template
    Runtime::Handle<Runtime::Node> leaderBoardLoader;
    Runtime::Handle<Runtime::Text> errorMsg;
    Runtime::Handle<Runtime::Text> myRankText, myXpText, myNameText;
    Runtime::Handle<Runtime::Image> myAvatarImage;
    std::array<Runtime::Handle<Runtime::Text>, 3> trophyName, trophyXP;  // index 0: first place
    std::array<Runtime::Handle<Runtime::Image>, 3> trophyImage;
    std::vector<std::string> avatarImage;  // built-in avatars, index = number - 1
    std::string defaultPicture;            // an emptied podium's picture (an address or a sprite)
    Runtime::Handle<Runtime::Text> timerLeft;
    Runtime::Handle<Runtime::Button> LoadMore_Btn, Refresh_Btn, Share_Btn;

    std::string subject = "Ludo Quorra - ";
    // Followed by the store link of the deployment.
    std::string body =
        "Hey, Champ wants to experience the next level of Ludo and win real rewards. Join via my referral code to "
        "get 1000 Coins - ";

    // Selects a board: its list emptied, page counts back to 0, the first page and the own
    // rank asked for, its board shown.
    void SelectTab(LeaderBoardType type);
    void Refresh() { SelectTab(leaderBoardType); }
    void LoadMore();
    void Share();

    void OnFirstPage(std::shared_ptr<LeaderBoardModel> reply, const std::string& filter);
    void OnMorePage(std::shared_ptr<LeaderBoardModel> reply, const std::string& filter);
    void OnOwnRank(std::shared_ptr<UserRankModel> reply, const std::string& filter);

    LeaderBoardType leaderBoardType = LeaderBoardType::Daily;
    BoardList& List(LeaderBoardType type) { return lists_[std::size_t(type)]; }
    int ScrollCount(LeaderBoardType type) const { return scrollCount_[std::size_t(type)]; }
    double timeRemaining = 0;
    bool CountdownRunning() const { return countdown_ != 0; }

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(toggleGroup), LUDO_FIELD(leaderBoardLoader), LUDO_FIELD(errorMsg), LUDO_FIELD(myRankText),
                LUDO_FIELD(myXpText),    LUDO_FIELD(myNameText),        LUDO_FIELD(timerLeft)};
    }
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void TabChanged(LeaderBoardType type, bool on);
    void Look(LeaderBoardType type, bool active);
    void FillFirstPage(LeaderBoardType type, const LeaderBoardModel& reply);
    void FillPodium(const std::vector<LeaderBoardData>& rows);
    void ScrollSoon(LeaderBoardType type, float position);
    void RequestFirstPage(LeaderBoardType type);
    void RequestOwnRank(LeaderBoardType type);
    Runtime::Routine Countdown(long long seconds);

    std::array<BoardList, 4> lists_;
    std::array<int, 4> scrollCount_{};
    LeaderBoardType currenTransform = LeaderBoardType::Daily;  // receives the next load-more page
    Runtime::RoutineId countdown_ = 0;
    bool selecting_ = false;
};

}  // namespace Com::Zorvani::Pavrelo
