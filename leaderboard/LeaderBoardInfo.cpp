/*
 * Fills the panel in two rounds each time it opens: OnEnable asks the backend for the rules, and a
 * good answer builds the numbered rows and then sends one prize request per board. Prize answers
 * carry the filter they were asked with, which picks the table they fill. waitingForRules_ links
 * these steps: it is set on opening and cleared by an answer, a timeout or closing, and an answer
 * that finds it clear is ignored. The buttons send nothing; they only switch panels and looks
 * through Look.
 */
#include "leaderboard/LeaderBoardInfo.h"

#include "backend/endpoints/LeaderboardEndpoints.h"
#include "engine/GameConstants.h"
#include "leaderboard/LeaderboardText.h"
#include "runtime/platform/Log.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/ProgressLoading.h"
#include "runtime/core/Guard.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Handle;
using Runtime::Node;

namespace {

const char* const kPrizeTabNames[] = {"DailyBtn", "WeeklyBtn", "MonthlyBtn", "YearlyBtn"};
// The position links these filters to prizeParents, so both must keep the same order. "allTime" at
// index 3 fills the table whose tab is named "YearlyBtn".
const char* const kPrizeFilters[] = {"daily", "weekly", "monthly", "allTime"};

void Write(const Handle<Runtime::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

Runtime::Text* LabelOf(Runtime::Button& button) {
    std::vector<Runtime::Text*> texts;
    button.node().GetComponentsInChildren(texts, true);
    return texts.empty() ? nullptr : texts.front();
}

}  // namespace

void LeaderBoard_Info::Start() {
    for (auto* b : {Rules_Btn.Get(), Rewards_Btn.Get()})
        if (LUDO_CHECK(b)) b->onClick.AddListener([this, b] { OnInfoButton(*b); });
    for (auto& tab : prizeTabs)
        if (auto* b = tab.Get()) b->onClick.AddListener([this, b] { OnPrizeTab(*b); });
}

void LeaderBoard_Info::OnEnable() {
    infoStatus = InfoStatus::Rules;
    waitingForRules_ = true;
    auto api = std::make_shared<LeaderRulesAPI>();
    // The answer may come after this component is gone, so the callback holds a handle and stops
    // when it yields null.
    Handle<LeaderBoard_Info> self(this);
    api->GetLeaderRules(*this, [self](BackendReply<LeaderRulesModel> answer) {
        auto* info = self.Get();
        if (!info) return;
        // Only a timeout is told apart here. Any other outcome goes to OnRulesReply, which judges
        // it by the record alone and treats a null one as a failure.
        if (answer.outcome == CallOutcome::TimedOut) {
            if (info->waitingForRules_) info->GiveUpOnRules("The leaderboard rules did not arrive. Try again later.");
            return;
        }
        info->OnRulesReply(std::move(answer.record));
    });
    Look(Rules_Btn.Get(), Rules_Panel.Get(), true);
    Look(Rewards_Btn.Get(), Rewards_Panel.Get(), false);
    // btnStatus is not reset as infoStatus is, so a panel closed on the monthly tab opens again
    // with index 2 active.
    for (std::size_t i = 0; i < 4; ++i) Look(prizeTabs[i].Get(), prizePanels[i].Get(), i == std::size_t(btnStatus));
}

// The loading display is hidden only while the rules are still awaited, because the reply paths
// have already hidden it otherwise. The rows must go because OnEnable loads them again and would
// add a second set below the first.
void LeaderBoard_Info::OnDisable() {
    if (waitingForRules_) ProgressLoading::Hide();
    waitingForRules_ = false;
    Clear(rulesrewardparent);
    for (auto& parent : prizeParents) Clear(parent);
}

void LeaderBoard_Info::Clear(const Handle<Node>& parent) {
    // Going from the last child to the first keeps the remaining indices valid, whatever
    // destroying a child does to those after it. With no children the test fails before i is used.
    if (Node* p = parent.Get())
        for (std::size_t i = p->ChildCount(); i-- > 0;) p->Child(i)->Destroy();
}

void LeaderBoard_Info::GiveUpOnRules(const std::string& message) {
    waitingForRules_ = false;
    ProgressLoading::Hide();
    ErrorPopupPanelView::Show(message, GameConstants::InvalidLeaderBoard);
}

void LeaderBoard_Info::OnRulesReply(std::shared_ptr<LeaderRulesModel> reply) {
    if (!waitingForRules_) return;  // the panel closed meanwhile
    if (!reply || reply->response_code != 200) {
        GiveUpOnRules(reply && reply->message ? *reply->message : "The leaderboard rules could not be loaded.");
        return;
    }
    waitingForRules_ = false;
    const std::string rules = reply->data ? reply->data->leaderboard_rules.value_or("") : "";
    int number = 0;
    for (const std::string& piece : LeaderboardText::SplitRules(rules)) {
        if (!rulesItem || !rulesrewardparent) break;
        auto row = rulesItem();
        // The number rises only for rows that have a Rules component, so the visible numbers run
        // on from 1 without gaps.
        if (auto* r = row->GetComponent<Rules>()) {
            Write(r->RuleNo, "Rule No. " + std::to_string(++number));
            Write(r->Rule_Txt, piece);
        }
        rulesrewardparent->AddChild(std::move(row));
    }
    Handle<LeaderBoard_Info> self(this);
    for (const char* filter : kPrizeFilters) {
        auto api = std::make_shared<LeaderRewardAPI>();
        api->GetLeaderRewards(
            *this,
            [self](BackendReply<LeaderRewardsModel> prizes, std::string asked) {
                if (auto* info = self.Get()) info->OnPrizeReply(std::move(prizes.record), asked);
            },
            filter);
    }
    ProgressLoading::Hide();
}

// A failed prize answer is dropped without a message, leaving that board's table empty while the
// others can still fill.
void LeaderBoard_Info::OnPrizeReply(std::shared_ptr<LeaderRewardsModel> reply, const std::string& filter) {
    if (!reply || reply->response_code != 200 || !reply->data) return;
    // 4 is one past the last board and means that no filter matched.
    std::size_t board = 4;
    for (std::size_t i = 0; i < 4; ++i)
        if (filter == kPrizeFilters[i]) board = i;
    if (board == 4 || !prizeParents[board] || !rewardsItem) return;
    const std::string trophies[] = {GoldTrophy, SilverTrophy, BronzeTrophy};
    std::size_t index = 0;
    for (const Datum& band : *reply->data) {
        auto row = rewardsItem();
        if (auto* r = row->GetComponent<Rewards>()) {
            Write(r->range_txt, LeaderboardText::RankRange(band.from, band.to));
            Write(r->Reward_Txt, std::to_string(band.gamerCash));
            // The trophy goes by the band's place in the reply, not by its ranks: with bands 1, 2,
            // 3 and 4 to 10, the first three rows get gold, silver and bronze and the fourth keeps
            // the template's picture.
            if (index < 3)
                if (auto* trophy = r->Trophy.Get()) trophy->SetSprite(trophies[index]);
        }
        ++index;
        prizeParents[board]->AddChild(std::move(row));
    }
}

// The panel is switched before the button is checked, so a missing button does not stop the panel
// from changing. An inactive label keeps its white colour at about two thirds opacity (170 of
// 255).
void LeaderBoard_Info::Look(Runtime::Button* button, Node* panel, bool active) {
    if (LUDO_CHECK(panel)) panel->SetActive(active);
    LUDO_GUARD(button);
    if (auto* face = button->node().GetComponent<Runtime::Image>(); face && !Active_Sprite.empty())
        face->SetSprite(active ? Active_Sprite : InActive_Sprite);
    if (auto* label = LabelOf(*button)) label->color = {1, 1, 1, active ? 1.f : 170.f / 255.f};
}

void LeaderBoard_Info::OnInfoButton(Runtime::Button& pressed) {
    // The old choice is switched off before the new one goes on. Pressing the button that is
    // already active therefore ends with it active again.
    if (infoStatus == InfoStatus::Rules) Look(Rules_Btn.Get(), Rules_Panel.Get(), false);
    else Look(Rewards_Btn.Get(), Rewards_Panel.Get(), false);
    const std::string& name = pressed.node().Name();
    if (name == "RulesBtn") {
        Look(&pressed, Rules_Panel.Get(), true);
        infoStatus = InfoStatus::Rules;
    } else if (name == "RewardBtn") {
        Look(&pressed, Rewards_Panel.Get(), true);
        infoStatus = InfoStatus::Rewards;
    }
}

void LeaderBoard_Info::OnPrizeTab(Runtime::Button& pressed) {
    const std::size_t current = std::size_t(btnStatus);
    Look(prizeTabs[current].Get(), prizePanels[current].Get(), false);
    for (std::size_t i = 0; i < 4; ++i)
        if (pressed.node().Name() == kPrizeTabNames[i]) {
            Look(&pressed, prizePanels[i].Get(), true);
            btnStatus = BtnStatus(i);
        }
}

}  // namespace Com::Zorvani::Pavrelo
