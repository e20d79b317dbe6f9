/*
 * Drives a two-step panel, first the mode and then the stake, and starts the match search. The
 * stake lives in BetAmt and is copied to the shared betAmount and the label as it is stepped.
 * Which step is showing is read from Play_Btn being active, so Next_Btn and Play_Btn must be
 * switched as a pair. Play passes its stake through the profile check before it asks for a lobby
 * or a seat.
 */
#include "session/QuickMatch.h"

#include "engine/GameConstants.h"
#include "engine/outcome/ContestExit.h"
#include "session/MatchSeatWait.h"
#include "session/ServerConnect.h"
#include "session/StakeChoice.h"
#include "ui/PanelAnimation.h"

namespace Com::Zorvani::Pavrelo {

namespace {
// An unset handle is skipped, here and in the two helpers below, so the panel runs without some of
// its widgets.
void Interactable(Runtime::Handle<Runtime::Button>& b, bool on) {
    if (b) b->interactable = on;
}
void Shown(Runtime::Handle<Runtime::Button>& b, bool on) {
    if (b) b->node().SetActive(on);
}
void Say(Runtime::Handle<Runtime::Text>& t, const std::string& s) {
    if (t) t->text = s;
}
}  // namespace

void QuickMatch::Start() {
    auto on = [](Runtime::Handle<Runtime::Button>& b, std::function<void()> f) {
        if (b) b->onClick.AddListener(std::move(f));
    };
    on(Next_Btn, [this] { Next(); });
    on(Play_Btn, [this] { Play(); });
    on(Plus_Coins, [this] { Plus(); });
    on(Minus_Coins, [this] { Minus(); });
    on(Back_Btn, [this] { Back(); });
    on(Add_Coins, [] {});  // no action
}

// Every showing begins at the mode step with a stake of 500, whatever was chosen before; the stake
// page waits off to the side at x 1200.
void QuickMatch::OnEnable() {
    Say(errorInsufficentAmount, "");
    Say(BetAmt_Txt, "500");
    BetAmt = 500;
    GameConstants::Current().betAmount = 500;
    if (SelectGameMode) SelectGameMode->SetLocalPosition({0, -20, 0});
    if (SelectBetMode) SelectBetMode->SetLocalPosition({1200, -79, 0});
    Shown(Next_Btn, true);
    Shown(Play_Btn, false);
}

void QuickMatch::OnDisable() {
    if (PlayOnlineButton) PlayOnlineButton->interactable = true;
}

void QuickMatch::Next() {
    Shown(Next_Btn, false);
    Shown(Play_Btn, true);
    BalanceCheck();
    PanelAnimation::Slide(SelectGameMode.Get(), 2);
    PanelAnimation::Slide(SelectBetMode.Get(), 0);
}

// Compares coins with the shared minimum, not with the chosen stake as StakeCheck does. Below that
// minimum the stepping buttons are locked along with Play.
void QuickMatch::BalanceCheck() {
    const bool enough = GameConstants::Current().totalCoins >= GameConstants::Current().minBetAmt;
    Say(errorInsufficentAmount, enough ? "" : StakeChoice::Insufficient);
    Interactable(Play_Btn, enough);
    Interactable(Plus_Coins, enough);
    Interactable(Minus_Coins, enough);
}

void QuickMatch::Plus() {
    // The limit is tested before the step, so 49500 becomes 50000 and the next press adds nothing.
    // BetAmt stays within MaxBetAmt only while difference divides the range evenly.
    if (MaxBetAmt > BetAmt) {
        BetAmt += difference;
        GameConstants::Current().betAmount = BetAmt;
        if (BetAmt >= StakeChoice::Min && BetAmt <= StakeChoice::Max) {
            tempPlus = StakeChoice::Text(BetAmt);
            Say(BetAmt_Txt, tempPlus);
        }
    }
    StakeCheck();
}

void QuickMatch::Minus() {
    if (MinBetAmt < BetAmt) {
        BetAmt -= difference;
        GameConstants::Current().betAmount = BetAmt;
        if (BetAmt >= StakeChoice::Min && BetAmt <= StakeChoice::Max) {
            tempMinus = StakeChoice::Text(BetAmt);
            Say(BetAmt_Txt, tempMinus);
        }
    }
    StakeCheck();
}

// Runs after every press, even one that changed nothing. With 1200 coins a stake of 1000 passes,
// 1500 locks Plus and Play, and Minus back to 1000 unlocks them.
void QuickMatch::StakeCheck() {
    if (GameConstants::Current().totalCoins < BetAmt) {
        Say(errorInsufficentAmount, StakeChoice::Insufficient);
        Interactable(Plus_Coins, false);
        Interactable(Play_Btn, false);  // minus keeps its state, so the player can step down
    } else {
        Say(errorInsufficentAmount, "");
        Interactable(Plus_Coins, true);
        Interactable(Minus_Coins, true);
        Interactable(Play_Btn, true);
    }
}

void QuickMatch::Back() {
    if (Play_Btn && Play_Btn->node().ActiveSelf()) {
        PanelAnimation::Slide(SelectGameMode.Get(), 0);
        PanelAnimation::Slide(SelectBetMode.Get(), 1);
        Shown(Next_Btn, true);
        Shown(Play_Btn, false);
        Say(BetAmt_Txt, "500");
        BetAmt = 500;  // GameConstants::Current().betAmount keeps its value
        Say(errorInsufficentAmount, "");
    } else {
        if (BlackPanel) BlackPanel->SetActive(false);
        PanelAnimation::Pop(QuickMatchPanel.Get(), 0);
    }
}

// With a contest the host handed over, the stake's lobby leads into that contest's room;
// otherwise the backend's matchmaking finds an opponent at the stake.
void QuickMatch::Play() {
    // Both values are copied before the fetch, so the reply uses the stake as it was at the press.
    // The hosted path needs the text, since it becomes part of the lobby name, as in "Online500";
    // the seat request takes the number.
    const std::string stake = BetAmt_Txt ? BetAmt_Txt->text : StakeChoice::Text(BetAmt);
    const int amount = BetAmt;
    profileCheck_.Run(*this, [stake, amount] {
        if (ContestExit::Hosted()) {
            if (auto* sc = ServerConnect::SC.Get()) sc->QuickMatch(stake);
        } else if (auto* wait = MatchSeatWait::instance().Get()) {
            wait->Ask({SeatRequest::Kind::Quick, amount}, {});
        }
    });
}

}  // namespace Com::Zorvani::Pavrelo
