/*
 * Runs a prize screen with two tabs, each listing rows built from a backend reply. A click or
 * OnEnable goes to OpenTab, which empties the tab's list, shows the shared loader and sends a
 * request; OnPrizesWon or OnPrizesClaimed then hides the loader and adds rows or shows the empty
 * notice. A request counter per tab lets only the latest answer through. When claimPrizeAD reports
 * a claimed id, RemoveWonPrize drops that row without asking the backend again.
 */
#include "leaderboard/Gift_LeaderBoard.h"

#include "backend/endpoints/RewardEndpoints.h"
#include "rewards/Gift.h"
#include "runtime/platform/Log.h"
#include "ui/LogoutUserPanelView.h"
#include "runtime/core/Guard.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Handle;
using Runtime::Node;

namespace {

void Show(const Handle<Node>& node, bool shown) {
    if (auto* n = node.Get()) n->SetActive(shown);
}

// Gives the first text found under the button, or null when there is no button or no text, so
// callers must check the result.
Runtime::Text* LabelOf(Runtime::Button* button) {
    if (!button) return nullptr;
    std::vector<Runtime::Text*> texts;
    button->node().GetComponentsInChildren(texts, true);
    return texts.empty() ? nullptr : texts.front();
}

}  // namespace

void ClaimedItem::renderClaimedItem(const std::string& amount) {
    if (auto* t = claimedAmount.Get()) t->text = amount;
}

void Gift_LeaderBoard::Awake() { instance = Handle<Gift_LeaderBoard>(this); }

void Gift_LeaderBoard::Start() {
    // The listener holds a handle and looks the screen up at each claim, so a claim reported after
    // the screen is gone does nothing.
    if (auto* claim = claimPrizeAD.Get())
        claim->onClaimed.AddListener([self = Handle<Gift_LeaderBoard>(this)](const std::string& id) {
            if (auto* screen = self.Get()) screen->RemoveWonPrize(id);
        });
    if (auto* b = PrizeWon_Btn.Get())
        b->onClick.AddListener([this, b] {
            OpenTab(*b);
            ScrollTopSoon(PrizeClaimed);
        });
    if (auto* b = PrizeClaimed_Btn.Get())
        b->onClick.AddListener([this, b] {
            OpenTab(*b);
            ScrollTopSoon(PrizeWon);
        });
}

void Gift_LeaderBoard::OnEnable() {
    if (auto* b = PrizeWon_Btn.Get()) OpenTab(*b);
    // OpenTab dims only the tab held in status, so both tabs are set here to give a known look
    // whichever was open before, even with no button wired.
    Look(Status::PrizeWon, true);
    Look(Status::PrizeClaimed, false);
    // Both empty notices stay hidden until a reply shows whether there is anything to list.
    Show(NoPrize_txt, false);
    Show(NoClaim_txt, false);
}

void Gift_LeaderBoard::Look(Status tab, bool active) {
    Runtime::Button* button = (tab == Status::PrizeWon ? PrizeWon_Btn : PrizeClaimed_Btn).Get();
    // The panel is switched before the button is checked, so it does not depend on the button
    // being wired.
    Show(tab == Status::PrizeWon ? PrizeWon_Panel : PrizeClaimed_Panel, active);
    LUDO_GUARD(button);
    // With no active sprite set the face keeps its picture, and only the label tells the tabs
    // apart: full white when active, about 0.67 alpha when not.
    if (auto* face = button->node().GetComponent<Runtime::Image>(); face && !Active_Sprite.empty())
        face->SetSprite(active ? Active_Sprite : InActive_Sprite);
    if (auto* label = LabelOf(button)) label->color = {1, 1, 1, active ? 1.f : 170.f / 255.f};
}

void Gift_LeaderBoard::Clear(const Handle<Node>& parent) {
    // Counting down keeps the index valid whether a destroyed child leaves the list at once or
    // later.
    if (Node* p = parent.Get())
        for (std::size_t i = p->ChildCount(); i-- > 0;) p->Child(i)->Destroy();
}

void Gift_LeaderBoard::ScrollTopSoon(Handle<Runtime::ScrollRect> scroll) {
    // The handle is resolved when the delayed call runs, so a scroll view that has gone in the
    // meantime is skipped.
    Invoke(
        "ScrollTop",
        [scroll] {
            if (auto* s = scroll.Get()) s->SetVerticalNormalizedPosition(1);
        },
        0.1f);
}

void Gift_LeaderBoard::OpenTab(Runtime::Button& pressed) {
    // Must come before status changes, since status still names the old tab. Pressing the open tab
    // again dims it here and lights it again below.
    Look(status, false);
    const std::string& name = pressed.node().Name();
    Handle<Gift_LeaderBoard> self(this);
    // The node's name picks the branch, so the button nodes must carry exactly these names.
    if (name == "PrizeWonBtn") {
        Look(Status::PrizeWon, true);
        status = Status::PrizeWon;
        Clear(prizeWonTransform);
        // Two presses send requests 1 and 2; when the answer to 1 arrives, wonAsked_ is already 2
        // and the answer is dropped, in whichever order they come.
        const unsigned asked = ++wonAsked_;
        std::make_shared<RewardsAPI>()->GetRewardsInfo(*this, [self, asked](BackendReply<RewardsModel> answer) {
            if (auto* screen = self.Get(); screen && screen->wonAsked_ == asked) screen->OnPrizesWon(std::move(answer.record));
        });
    } else if (name == "PrizeClaimedBtn") {
        Look(Status::PrizeClaimed, true);
        status = Status::PrizeClaimed;
        Clear(prizeCliamedTransform);
        // Counted apart from the won tab, so opening this one does not discard a won reply still
        // under way.
        const unsigned asked = ++claimedAsked_;
        std::make_shared<ClaimedRewardsAPI>()->GetClaimedReward(
            *this, [self, asked](BackendReply<CliamedRewardsModel> answer) {
                if (auto* screen = self.Get(); screen && screen->claimedAsked_ == asked)
                    screen->OnPrizesClaimed(std::move(answer.record));
            });
    }
    Show(loaderPrizeClaimed, true);
}

void Gift_LeaderBoard::OnPrizesWon(std::shared_ptr<RewardsModel> reply) {
    // Hidden before any check, so a failed reply does not leave the loader showing.
    Show(loaderPrizeClaimed, false);
    if (!reply) {
        Runtime::Log::Error("Gift_LeaderBoard :: prizes won :: no reply");
        return;
    }
    // Tested before the general check below, which would only log the code and not show the
    // message to the player.
    if (reply->response_code == 803) {
        LogoutUserPanelView::Show(reply->message.value_or(""));
        return;
    }
    if (reply->response_code != 200) {
        Runtime::Log::Error("Gift_LeaderBoard :: prizes won :: " + std::to_string(reply->response_code) + " " +
                            reply->message.value_or(""));
        return;
    }
    // Missing data counts as an empty list.
    const bool none = !reply->data || reply->data->empty();
    Show(NoPrize_txt, none);
    if (none || !prizeWonItem || !prizeWonTransform) return;
    for (const RewardsData& prize : *reply->data) {
        auto row = prizeWonItem();
        if (auto* item = row->GetComponent<RewardsItemScripts>()) {
            if (auto* t = item->RewardAmt.Get()) t->text = std::to_string(prize.gamerCash_ammount);
            // RemoveWonPrize later finds the row by this text, so it must hold the id unchanged.
            if (auto* t = item->rewardID.Get()) t->text = prize._id.value_or("");
        }
        // The list node takes ownership of the row; row is empty after the move.
        prizeWonTransform->AddChild(std::move(row));
    }
}

void Gift_LeaderBoard::RemoveWonPrize(const std::string& id) {
    Node* list = prizeWonTransform.Get();
    LUDO_GUARD(list);
    std::size_t left = 0;
    for (std::size_t i = 0; i < list->ChildCount(); ++i) {
        Node* row = list->Child(i);
        auto* item = row->GetComponent<RewardsItemScripts>();
        // A destroyed row can still be among the children, and counting it would keep the empty
        // notice from appearing.
        if (row->IsPendingDestroy()) continue;
        if (item && item->rewardID && item->rewardID->text == id)
            row->Destroy();
        else
            ++left;
    }
    // With two rows and one claimed, left is 1 and the notice stays hidden; claiming the other
    // brings it up, but only while the won tab is open.
    if (left == 0 && status == Status::PrizeWon) Show(NoPrize_txt, true);
}

void Gift_LeaderBoard::OnPrizesClaimed(std::shared_ptr<CliamedRewardsModel> reply) {
    Show(loaderPrizeClaimed, false);
    if (!reply) return;
    const bool none = !reply->data || reply->data->empty();
    Show(NoClaim_txt, none);
    // The notice is already set by now, so a missing row template or list node only leaves out the
    // rows.
    if (none || !prizeClaimedItem || !prizeCliamedTransform) return;
    for (const CliamedData& prize : *reply->data) {
        auto row = prizeClaimedItem();
        if (auto* item = row->GetComponent<ClaimedItem>()) item->renderClaimedItem(prize.gamerCash.value_or(""));
        prizeCliamedTransform->AddChild(std::move(row));
    }
}

}  // namespace Com::Zorvani::Pavrelo
