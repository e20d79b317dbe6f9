#pragma once
// The prize screen of the leaderboards: the prizes won and not yet claimed (each claimed
// after a rewarded advertisement) and the prizes claimed, on two tabs.
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/DeviceState.h"
#include "wirerecords/LeaderboardRecords.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

class ClaimPrizeAD;

// A claimed prize's row.
class ClaimedItem : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Text> claimedAmount;
    void renderClaimedItem(const std::string& amount);
};

class Gift_LeaderBoard : public Runtime::Behaviour {
public:
    enum class Status { PrizeWon = 0, PrizeClaimed = 1 };
    static inline Runtime::DeviceValue<Runtime::Handle<Gift_LeaderBoard>> instance;

    Runtime::Handle<Runtime::Button> PrizeWon_Btn, PrizeClaimed_Btn;  // "PrizeWonBtn", "PrizeClaimedBtn"
    Runtime::Handle<Runtime::Node> PrizeWon_Panel, PrizeClaimed_Panel;
    Runtime::Handle<Runtime::ScrollRect> PrizeWon, PrizeClaimed;
    Runtime::Handle<Runtime::Node> prizeWonTransform, prizeCliamedTransform;
    // Row templates: a RewardsItemScripts row and a ClaimedItem row.
    std::function<std::unique_ptr<Runtime::Node>()> prizeWonItem, prizeClaimedItem;
    Runtime::Handle<Runtime::Node> NoPrize_txt, NoClaim_txt, loaderPrizeClaimed;
    std::string Active_Sprite, InActive_Sprite;
    Runtime::Handle<ClaimPrizeAD> claimPrizeAD;

    Status status = Status::PrizeWon;

    // Opens the tab the button names; any other name only dims the open tab.
    void OpenTab(Runtime::Button& pressed);
    void OnPrizesWon(std::shared_ptr<RewardsModel> reply);
    void OnPrizesClaimed(std::shared_ptr<CliamedRewardsModel> reply);
    // A claimed prize leaves the list of prizes won, if the list shows it.
    void RemoveWonPrize(const std::string& id);

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(PrizeWon_Btn),          LUDO_FIELD(PrizeClaimed_Btn), LUDO_FIELD(prizeWonTransform),
                LUDO_FIELD(prizeCliamedTransform), LUDO_FIELD(NoPrize_txt),      LUDO_FIELD(NoClaim_txt),
                LUDO_FIELD(loaderPrizeClaimed)};
    }
    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    void Look(Status tab, bool active);
    void ScrollTopSoon(Runtime::Handle<Runtime::ScrollRect> scroll);
    static void Clear(const Runtime::Handle<Runtime::Node>& parent);
    // Replies to an earlier opening of a tab are dropped, so no row is listed twice.
    unsigned wonAsked_ = 0, claimedAsked_ = 0;
};

}  // namespace Com::Zorvani::Pavrelo
