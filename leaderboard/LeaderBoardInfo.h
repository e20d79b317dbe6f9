#pragma once
// The leaderboard information panel: the rules as numbered rows and, for each board, its
// prize table (rank ranges and the Dizud Eroz each wins), on two tabs.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "wirerecords/LeaderboardRecords.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

// A rules row.
class Rules : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Text> RuleNo, Rule_Txt;
};

// A prize table row.
class Rewards : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Text> range_txt, Reward_Txt;
    Runtime::Handle<Runtime::Image> Trophy;
};

class LeaderBoard_Info : public Runtime::Behaviour {
public:
    enum class InfoStatus { Rules = 0, Rewards = 1 };
    enum class BtnStatus { Daily = 0, Weekly = 1, Monthly = 2, Yearly = 3 };

    Runtime::Handle<Runtime::Button> Rules_Btn, Rewards_Btn;  // "RulesBtn", "RewardBtn"
    Runtime::Handle<Runtime::Node> Rules_Panel, Rewards_Panel;
    // The prize tabs "DailyBtn", "WeeklyBtn", "MonthlyBtn", "YearlyBtn" and their panels.
    std::array<Runtime::Handle<Runtime::Button>, 4> prizeTabs;
    std::array<Runtime::Handle<Runtime::Node>, 4> prizePanels;
    Runtime::Handle<Runtime::Node> rulesrewardparent;
    std::array<Runtime::Handle<Runtime::Node>, 4> prizeParents;              // daily, weekly, monthly, yearly
    std::function<std::unique_ptr<Runtime::Node>()> rulesItem, rewardsItem;  // the row templates
    std::string GoldTrophy, SilverTrophy, BronzeTrophy;
    std::string Active_Sprite, InActive_Sprite;

    InfoStatus infoStatus = InfoStatus::Rules;
    BtnStatus btnStatus = BtnStatus::Daily;

    void OnRulesReply(std::shared_ptr<LeaderRulesModel> reply);
    void OnPrizeReply(std::shared_ptr<LeaderRewardsModel> reply, const std::string& filter);
    // The Rules and Rewards buttons, and the prize tabs, by their scene names.
    void OnInfoButton(Runtime::Button& pressed);
    void OnPrizeTab(Runtime::Button& pressed);
    bool WaitingForRules() const { return waitingForRules_; }

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(Rules_Btn), LUDO_FIELD(Rewards_Btn), LUDO_FIELD(Rules_Panel), LUDO_FIELD(Rewards_Panel),
                LUDO_FIELD(rulesrewardparent)};
    }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Look(Runtime::Button* button, Runtime::Node* panel, bool active);
    void GiveUpOnRules(const std::string& message);
    static void Clear(const Runtime::Handle<Runtime::Node>& parent);
    bool waitingForRules_ = false;
};

}  // namespace Com::Zorvani::Pavrelo
