/*
 * Runs a two-tab panel that leads into a friends match, by making a room at a chosen stake or
 * joining one with a code. OnEnable puts the panel back to the stake step, and CreateTab and
 * JoinTab slide between the steps. Next and Join note the way taken and run the profile check,
 * whose success lands in OnProfileValid; that sends the request to MatchSeatWait or ServerConnect.
 * The stake lives in BetAmt and is mirrored to GameConstants, whose coin balance decides which
 * buttons work.
 */
#include "session/PlayWithFriends.h"

#include "engine/GameConstants.h"
#include "engine/outcome/ContestExit.h"
#include "session/MatchSeatWait.h"
#include "session/ServerConnect.h"
#include "session/StakeChoice.h"
#include "ui/PanelAnimation.h"
#include "ui/ProgressLoading.h"

namespace Com::Zorvani::Pavrelo {

namespace {
const Runtime::Color ActiveTab{1, 1, 1, 1};
const Runtime::Color InactiveTab{142 / 255.0f, 186 / 255.0f, 239 / 255.0f, 1};
const Runtime::Color JoinDimmed{1, 1, 1, 100 / 255.0f};
const Runtime::Color JoinReady{225 / 255.0f, 1, 1, 1};
const Runtime::Color JoinTyping{225 / 255.0f, 1, 1, 100 / 255.0f};

void Interactable(Runtime::Handle<Runtime::Button>& b, bool on) {
    if (b) b->interactable = on;
}
void Shown(Runtime::Handle<Runtime::Button>& b, bool on) {
    if (b) b->node().SetActive(on);
}
void Say(Runtime::Handle<Runtime::Text>& t, const std::string& s) {
    if (t) t->text = s;
}
// A slide in progress gives some other x, say 640, so a tab click is ignored until the step it
// leaves has come to rest.
bool AtX0(const Runtime::Handle<Runtime::Node>& n) { return n && n->LocalPosition().x == 0; }
// The code's length in characters (UTF-8).
std::size_t Characters(const std::string& s) {
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped: "é1" is the three bytes C3 A9 31
    // and counts as 2.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

void PlayWithFriends::Awake() {
    if (!PWF) PWF = Runtime::Handle<PlayWithFriends>(this);
}

void PlayWithFriends::OnDestroy() {
    if (PWF.Get() == this) PWF.Reset();
}

// Click listeners are added here and not in OnEnable, which would add them again at each showing,
// so that one press stepped the stake twice.
void PlayWithFriends::Start() {
    auto on = [](Runtime::Handle<Runtime::Button>& b, std::function<void()> f) {
        if (b) b->onClick.AddListener(std::move(f));
    };
    on(Create_Btn, [this] { CreateTab(); });
    on(Top_Join_Btn, [this] { JoinTab(); });
    on(Plus_Coins, [this] { Plus(); });
    on(Minus_Coins, [this] { Minus(); });
    on(Next_Btn, [this] { Next(); });
    on(Join_Btn, [this] { Join(); });
    on(Back_Btn, [this] { Back(); });
    on(AddCoins_Btn, [this] {
        if (FreeCoinPanel) FreeCoinPanel->SetActive(true);
    });
    if (EnteredRoomCode) EnteredRoomCode->onValueChanged.AddListener([this](const std::string& c) { OnCodeChanged(c); });
}

void PlayWithFriends::OnEnable() {
    clickType = ClickType::Create;
    Say(errorInvalidCode, "");
    Say(inValidCodeText, "");
    if (EnteredRoomCode) EnteredRoomCode->SetText("");
    Say(BetAmt_Txt, "500");
    // Field, label and GameConstants must start from the same stake: Plus and Minus step from
    // BetAmt, while OnProfileValid may send the label's text.
    BetAmt = 500;
    GameConstants::Current().betAmount = 500;
    Say(totalCoins, std::to_string(GameConstants::Current().totalCoins));
    Say(CoinBalance_txt, std::to_string(GameConstants::Current().totalCoins));
    // Reset clears the error and enables Next, so BalanceCheck has to come after it to have the
    // last word.
    Reset();
    BalanceCheck();
    Tabs(true);
    if (SelectLobbyBase) SelectLobbyBase->SetLocalPosition({0, -50, 0});
    if (PrivateRoomCode) {
        // Parked off to the right and inactive; CreateTab does nothing until JoinTab has brought
        // it to x 0.
        PrivateRoomCode->SetLocalPosition({1200, -50, 0});
        PrivateRoomCode->SetActive(false);
    }
    Shown(Next_Btn, true);
    // A failed join by name leaves the panel as it is: the player may try again.
    joinListener_ = ServerConnect::onJoinStatus().AddListener([](bool) {});
}

void PlayWithFriends::OnDisable() { ServerConnect::onJoinStatus().RemoveListener(joinListener_); }

void PlayWithFriends::Reset() {
    Say(errorInsufficentAmount, "");
    Interactable(Join_Btn, false);
    JoinLabel(JoinDimmed);
    if (EnteredRoomCode) EnteredRoomCode->interactable = true;
    Interactable(Next_Btn, true);
}

// Compares the balance with the lowest stake. Below it no stake can be paid, so Minus goes off as
// well, unlike in StakeCheck; a balance equal to it is enough.
void PlayWithFriends::BalanceCheck() {
    const bool enough = GameConstants::Current().totalCoins >= GameConstants::Current().minBetAmt;
    Say(errorInsufficentAmount, enough ? "" : StakeChoice::Insufficient);
    Interactable(Next_Btn, enough);
    Interactable(Plus_Coins, enough);
    Interactable(Minus_Coins, enough);
}

void PlayWithFriends::Tabs(bool createActive) {
    auto paint = [this](Runtime::Handle<Runtime::Button>& tab, bool active) {
        if (!tab) return;
        if (auto* image = tab->node().GetComponent<Runtime::Image>(); image && Active_Sprite && InActive_Sprite)
            image->sprite = active ? Active_Sprite : InActive_Sprite;
        if (auto* label = tab->node().GetComponentInChildren<Runtime::Text>()) label->color = active ? ActiveTab : InactiveTab;
    };
    paint(Create_Btn, createActive);
    paint(Top_Join_Btn, !createActive);
}

void PlayWithFriends::JoinLabel(Runtime::Color color) {
    if (Join_Btn_Label) Join_Btn_Label->color = color;
}

void PlayWithFriends::CreateTab() {
    if (!AtX0(PrivateRoomCode)) return;  // only from the code entry
    clickType = ClickType::Create;
    Tabs(true);
    Shown(Join_Btn, false);
    PanelAnimation::Slide(SelectLobbyBase.Get(), 0);
    PanelAnimation::Slide(PrivateRoomCode.Get(), 1);
    if (EnteredRoomCode && !EnteredRoomCode->GetText().empty()) EnteredRoomCode->SetText("");
    Shown(Next_Btn, true);
    Say(errorInvalidCode, "");
}

void PlayWithFriends::JoinTab() {
    if (!AtX0(SelectLobbyBase)) return;  // only from the stake step
    Interactable(Join_Btn, false);
    clickType = ClickType::Join;
    Tabs(false);
    if (PrivateRoomCode) PrivateRoomCode->SetActive(true);
    PanelAnimation::Slide(SelectLobbyBase.Get(), 2);
    PanelAnimation::Slide(PrivateRoomCode.Get(), 0);
    Shown(Join_Btn, true);
    Shown(Next_Btn, false);
    const bool enough = GameConstants::Current().totalCoins >= GameConstants::Current().minBetAmt;
    Say(errorInsufficentAmount, enough ? "" : StakeChoice::Insufficient);
    // Without coins for the lowest stake the code field takes no input, so no typing can enable
    // Join.
    if (EnteredRoomCode) EnteredRoomCode->interactable = enough;
    if (!enough) Interactable(Join_Btn, false);
}

// Sets Join by the number of characters: "12AB" counts 4, which shows the hint and keeps Join off;
// the sixth character clears the hint and turns Join on. An emptied field shows no hint.
void PlayWithFriends::OnCodeChanged(const std::string& code) {
    const std::size_t length = Characters(code);
    if (length == CodeLength) {
        Say(inValidCodeText, "");
        Say(errorInvalidCode, "");
        Interactable(Join_Btn, true);
        JoinLabel(JoinReady);
    } else if (length >= 1 && length < CodeLength) {
        Say(inValidCodeText, "Please Enter 6 Digit Code");
        Say(errorInvalidCode, "");
        Interactable(Join_Btn, false);
        JoinLabel(JoinTyping);
    } else if (length == 0) {
        Say(inValidCodeText, "");
        Interactable(Join_Btn, false);
        JoinLabel(JoinTyping);
    }
}

void PlayWithFriends::Plus() {
    // Tested before the step: from 49500 one press reaches 50000, and the next changes nothing.
    if (MaxBetAmt > BetAmt) {
        BetAmt += difference;
        GameConstants::Current().betAmount = BetAmt;
        if (BetAmt >= StakeChoice::Min && BetAmt <= StakeChoice::Max) Say(BetAmt_Txt, tempPlus = StakeChoice::Text(BetAmt));
    }
    StakeCheck();
}

void PlayWithFriends::Minus() {
    if (MinBetAmt < BetAmt) {
        BetAmt -= difference;
        GameConstants::Current().betAmount = BetAmt;
        if (BetAmt >= StakeChoice::Min && BetAmt <= StakeChoice::Max) Say(BetAmt_Txt, tempMinus = StakeChoice::Text(BetAmt));
    }
    StakeCheck();
}

void PlayWithFriends::StakeCheck() {
    // With 1200 coins, stepping 500, 1000, 1500 ends in the error with Plus and Next off. Minus is
    // left as it was, so one step back to 1000 passes here and turns them on again.
    if (GameConstants::Current().totalCoins < BetAmt) {
        Say(errorInsufficentAmount, StakeChoice::Insufficient);
        Interactable(Plus_Coins, false);
        Interactable(Next_Btn, false);
    } else {
        Say(errorInsufficentAmount, "");
        Interactable(Plus_Coins, true);
        Interactable(Minus_Coins, true);
        Interactable(Next_Btn, true);
    }
}

void PlayWithFriends::Next() {
    // Set before the check starts, because OnProfileValid reads it to choose the way.
    joiningType = JoiningType::CreateRoom;
    profileCheck_.Run(*this, [this] { OnProfileValid(); });
}

void PlayWithFriends::Join() {
    joiningType = JoiningType::JoinRoom;
    profileCheck_.Run(*this, [this] { OnProfileValid(); });
}

// With a contest the host handed over, both ways lead into that contest's room; otherwise the
// backend's matchmaking makes the friends room (its code to share) or joins the one of the code.
void PlayWithFriends::OnProfileValid() {
    auto* sc = ServerConnect::SC.Get();
    // Null for a hosted contest, or when no MatchSeatWait exists; either case goes to
    // ServerConnect.
    MatchSeatWait* wait = ContestExit::Hosted() ? nullptr : MatchSeatWait::instance().Get();
    if (joiningType == JoiningType::CreateRoom) {
        // The empty callback leaves a refusal to MatchSeatWait, which shows it in its own popup.
        if (wait) wait->Ask({SeatRequest::Kind::CreateRoom, BetAmt}, {});
        else if (sc) sc->GenerateCustomRoom(BetAmt_Txt ? BetAmt_Txt->text : StakeChoice::Text(BetAmt));
        return;
    }
    const std::string code = EnteredRoomCode ? EnteredRoomCode->GetText() : std::string();
    // A joined room brings its own stake: the request carries 0, and MatchSeatWait takes the
    // amount from the reply.
    if (Characters(code) == CodeLength) {
        // The reply may come after this panel is destroyed; the handle then gives null where a
        // captured pointer would dangle.
        Runtime::Handle<PlayWithFriends> self(this);
        // A code that does not exist, has expired or is full: the backend's word under Join.
        if (wait)
            wait->Ask({SeatRequest::Kind::JoinRoom, 0, code}, [self](const std::string& message) {
                if (auto* panel = self.Get()) Say(panel->errorInvalidCode, message);
            });
        else if (sc) sc->JoinRoomWithCode(code);
        return;
    }
    // Not a code to join with: the loader goes and the player is told what to type.
    ProgressLoading::Hide();
    Say(errorInvalidCode, code.empty() ? "Please enter Room code" : "Please Enter 6 Digit Code");
}

void PlayWithFriends::Back() {
    if (BlackPanel) BlackPanel->SetActive(false);
    PanelAnimation::Pop(&node(), 0);
}

}  // namespace Com::Zorvani::Pavrelo
