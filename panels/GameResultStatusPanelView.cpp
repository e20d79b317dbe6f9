/*
 * Builds the end-of-match panel once, hidden, and afterwards only rewrites its texts, pictures and
 * visible parts. EnableResultPanel records the state, opens either the result card or the
 * connection view, and hands over to Fill for the contents. The reason line depends on two stored
 * values, shownState and lostReason_, which ShowReason joins, so a reason may arrive before or
 * after the panel opens. While the panel is enabled, Update keeps the screen blocker down. The
 * menu button leaves the room and then the contest.
 */
#include "panels/GameResultStatusPanelView.h"

#include "engine/GameConstants.h"
#include "engine/PlayerPictures.h"
#include "engine/RoomLink.h"
#include "engine/outcome/ContestExit.h"
#include "panels/GamePausePanelView.h"
#include "kit/Kit.h"
#include "kit/Modal.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "runtime/core/Guard.h"

namespace Com::Zorvani::Pavrelo {

namespace {
// A player without a picture gets the fallback; with neither, the image keeps the sprite it has,
// at first the disc from Create.
void SetPicture(Runtime::Handle<Runtime::Image>& image, const Runtime::Sprite* picture, const Runtime::Sprite* fallback) {
    if (!picture) picture = fallback;
    if (picture && image) image->sprite = picture;
}
// The frames follow the board: this device's player is blue, the opponent green.
void SetFrames(Runtime::Handle<Runtime::Image>& winner, Runtime::Handle<Runtime::Image>& loser, bool ownWin) {
    const Kit::Colours& c = Kit::Style().colour;
    if (winner) winner->color = ownWin ? c.blue : c.green;
    if (loser) loser->color = ownWin ? c.green : c.blue;
}
void SetText(Runtime::Handle<Runtime::Text>& t, const std::string& s) {
    if (t) t->text = s;
}
// An empty handle is skipped, so parts that were not wired (the crowns, the blocker) cost nothing.
void Show(Runtime::Handle<Runtime::Node>& n, bool on) {
    if (n) n->SetActive(on);
}
}  // namespace

// Used for the log line. States without a case of their own, None among them, share "Other".
const char* GameResultStatusPanelView::StateName(GameResultState state) {
    switch (state) {
        case GameResultState::Win: return "Win";
        case GameResultState::Loss: return "Loss";
        case GameResultState::MoveExhausted: return "MoveExhausted";
        case GameResultState::GameCancelled: return "GameCancelled";
        case GameResultState::InternetDisconnection: return "InternetDisconnection";
        default: return "Other";
    }
}

void GameResultStatusPanelView::Start() {
    // menuBtn has to be wired before Start, and showProgressLoader set before the first press,
    // since neither is tested here. The loader goes up before the leaving begins; the room is left
    // only if the link is in one, while the contest exit runs either way.
    menuBtn->onClick.AddListener([this] {
        showProgressLoader();
        if (RoomLink* link = RoomLink::Current(); link && link->InRoom()) link->LeaveRoom();
        ContestExit::Leave(false);
    });
}

// Events that end the match may raise the blocker again after the panel opened.
void GameResultStatusPanelView::Update() { Show(screenBlocker, false); }

// Undoes the header swap of a win. Loss and MoveExhausted only write headerText and count on it
// being visible, so without this a loss shown after a win would have no header.
void GameResultStatusPanelView::OnDisable() {
    // The next result starts from the header view.
    if (LUDO_CHECK(headerText)) headerText->node().SetActive(true);
    Show(CongratsImg, false);
}

bool GameResultStatusPanelView::IsActiveInHierarchy() const { return node().ActiveInHierarchy(); }

void GameResultStatusPanelView::EnableResultPanel(GameResultState state, const std::string& reason) {
    // Stored before Fill runs, because ShowReason picks the loser from this field and not from the
    // argument.
    shownState = state;
    Runtime::Log::Info(std::string("GameResultStatusPanelView :: result panel ") + StateName(state) + " reason \"" +
                       reason + "\"");
    // A lost connection shows the connection view instead of the card. The menu button hangs on
    // the root and not on either panel, so it is there in both views.
    if (state == GameResultState::InternetDisconnection) {
        node().SetActive(true);
        Show(resultPanel, false);
        Show(internetPanel, true);
        Show(blackPanel, true);
        Show(screenBlocker, false);
        if (LUDO_CHECK(gamePausePanelView)) gamePausePanelView->DisablePauseTimer();
    } else {
        // The right view is chosen first and the root switched on after it, so a hidden panel does
        // not open on the view left from last time.
        Show(resultPanel, true);
        Show(internetPanel, false);
        node().SetActive(true);
        Show(blackPanel, true);
        Show(screenBlocker, false);
        if (LUDO_CHECK(gamePausePanelView)) gamePausePanelView->DisablePauseTimer();
        // Applies to whatever state reaches this branch, so a win with this reason also carries
        // the unstable-connection line.
        if (reason == GameConstants::ResultType_7) Show(internetUnstableObject, true);
    }
    // Runs for both views; for a lost connection it still writes the hidden card's header and the
    // room name.
    Fill(state, reason);
}

// Places the two players in the rows: this device's player is in the winner's row for Win and in
// the loser's row for Loss and MoveExhausted. A state without a case, such as GameCancelled,
// returns early and leaves the texts, the reason line and the room name as they were.
void GameResultStatusPanelView::Fill(GameResultState state, const std::string& reason) {
    // The same amount is shown to both sides: what the winner gets, also under a loss.
    const std::string amount = std::to_string(GameConstants::Current().winningAmt);
    switch (state) {
        case GameResultState::Win:
            // CongratsImg stands in the same box as headerText, so the header has to go or the two
            // would overlap. OnDisable brings it back.
            if (LUDO_CHECK(headerText)) headerText->node().SetActive(false);
            Show(CongratsImg, true);
            SetText(winnerNameText, GameConstants::Current().playerName);
            SetPicture(WinnerImg, PlayerPictures::Own(), defaultPicture);
            SetText(loserNameText, GameConstants::Current().OpponentPlayerName);
            SetPicture(LooserImg, PlayerPictures::Opponent(), defaultPicture);
            SetFrames(WinnerFrame, LoserFrame, true);
            // The crown follows the frame colours: blue when this device's player wins, green when
            // the opponent does.
            Show(BlueCrown, true);
            SetText(infoCoins, amount);
            PlaceCoin(amount);
            break;
        case GameResultState::Loss:
            SetText(headerText, GameConstants::GameLost);
            SetText(winnerNameText, GameConstants::Current().OpponentPlayerName);
            SetPicture(WinnerImg, PlayerPictures::Opponent(), defaultPicture);
            if (reason == GameConstants::ResultType_7) Show(internetUnstableObject, true);
            SetText(loserNameText, GameConstants::Current().playerName);
            SetPicture(LooserImg, PlayerPictures::Own(), defaultPicture);
            SetFrames(WinnerFrame, LoserFrame, false);
            Show(GreenCrown, true);
            SetText(infoCoins, amount);
            PlaceCoin(amount);
            break;
        case GameResultState::MoveExhausted:
            SetText(headerText, GameConstants::AutoMoveExhausted);
            SetText(winnerNameText, GameConstants::Current().OpponentPlayerName);
            SetPicture(WinnerImg, PlayerPictures::Opponent(), defaultPicture);
            SetText(loserNameText, GameConstants::Current().playerName);
            SetPicture(LooserImg, PlayerPictures::Own(), defaultPicture);
            SetFrames(WinnerFrame, LoserFrame, false);
            // Replaces a reason given earlier through ChangeLostReason; ReasonSentence turns it
            // into "... ran out of moves". A ChangeLostReason call after this one wins in turn.
            lostReason_ = "Auto Exit";
            SetText(infoCoins, amount);
            PlaceCoin(amount);
            break;
        case GameResultState::InternetDisconnection:
            SetText(headerText, GameConstants::Disconnection);
            break;
        default:
            return;
    }
    ShowReason();
    // With no room name in the shared state the line keeps its present text instead of being
    // blanked.
    if (!GameConstants::Current().roomName.empty()) SetText(roomName, GameConstants::Current().roomName);
}

// The reason values the match writes stay as they are; the line reads them as a sentence
// about the player who lost.
std::string GameResultStatusPanelView::ReasonSentence(const std::string& reason, const std::string& loser) {
    if (reason.empty()) return "";
    const std::string who = loser.empty() ? "A player" : loser;
    if (reason == "Lost") return who + " lost on the board";
    // Both spellings occur: Fill stores the one with the space, and callers may pass the other.
    if (reason == "AutoExit" || reason == "Auto Exit") return who + " ran out of moves";
    if (reason == "Left") return who + " left the match";
    // An unlisted reason is shown word for word, without the loser's name.
    return reason;
}

// The amount is right-aligned on x = 20 in digits of the title's bold face, some 36 points
// each: the coin goes just before its first digit.
void GameResultStatusPanelView::PlaceCoin(const std::string& amount) {
    if (!AmountCoin) return;
    const Runtime::Vector3 at = AmountCoin->LocalPosition();
    // For "500" the digits start near 20 - 3 * 36 = -88. The coin's centre goes to -16 - 108 =
    // -124, and being 56 wide it ends at -96, a gap of 8. The -88 that Create gives the coin is
    // the place for two digits. Only x moves; y and z are kept.
    AmountCoin->SetLocalPosition({-16.0f - 36.0f * static_cast<float>(amount.size()), at.y, at.z});
}

void GameResultStatusPanelView::ChangeLostReason(const std::string& reason) {
    // Kept even when no result is shown yet: ShowReason then returns without writing, and Fill
    // calls it again once the panel opens.
    lostReason_ = reason;
    ShowReason();
}

// The loser follows the result shown: the opponent under a win, this player otherwise.
void GameResultStatusPanelView::ShowReason() {
    std::string loser;
    switch (shownState) {
        case GameResultState::Win: loser = GameConstants::Current().OpponentPlayerName; break;
        case GameResultState::Loss:
        case GameResultState::MoveExhausted: loser = GameConstants::Current().playerName; break;
        default: return;  // written once the panel opens
    }
    SetText(LostReason, ReasonSentence(lostReason_, loser));
}

void GameResultStatusPanelView::DisableResultPanel() {
    node().SetActive(false);
    // The backdrop is a sibling of the panel, not its child, so hiding the panel's node would
    // leave the screen dimmed.
    Show(blackPanel, false);
}

void GameResultStatusPanelView::ShowStillSending(bool on) {
    if (LUDO_CHECK(stillSendingLine)) stillSendingLine->node().SetActive(on);
}

// Takes over from the still-sending line, which has to go first because the two boxes overlap
// (centres at y -430 and -420). An empty message falls back to UnderReviewText.
void GameResultStatusPanelView::ShowUnderReview(const std::string& message) {
    ShowStillSending(false);
    if (!underReviewLine) return;
    underReviewLine->text = message.empty() ? UnderReviewText : message;
    underReviewLine->node().SetActive(true);
}

GameResultStatusPanelView& GameResultStatusPanelView::Create(Runtime::Node& parent) {
    const Kit::Colours& colour = Kit::Style().colour;
    // Made before the root so that it lies beneath it, and next to it rather than inside it, so
    // the two are switched separately.
    Runtime::Node& backdrop = Kit::Backdrop(parent, "ResultBackdrop").node;
    backdrop.SetActive(false);
    Runtime::Node& root = Kit::Group(parent, "ResultPanel", {{}, {900, 1200}});
    Kit::MakeModal(root);  // over every other panel of the match while it shows
    auto& view = root.AddComponent<GameResultStatusPanelView>();
    view.blackPanel = &backdrop;

    // The card itself starts active; what hides it at first is the root, switched off at the end
    // of Create.
    auto result = Kit::Panel(root, "resultPanel", {.size = {900, 1200}, .hidden = false});
    Runtime::Node& card = result.node;
    // Opaque: nothing below (the board, a panel left open, the fireworks) shows through its words.
    view.resultPanel = result;
    const Kit::TextStyle header{64};
    view.headerText = Kit::Text(card, "headerText", GameConstants::GameLost, {{0, 500}, {800, 110}}, header);
    auto congrats = Kit::Text(card, "CongratsImg", "Congratulations!", {{0, 500}, {800, 110}}, {64, false, colour.accent});
    congrats.node.SetActive(false);
    view.CongratsImg = congrats;

    // A row: the picture in its frame, the title above the name beside it; each part is named
    // after the field that holds it.
    struct RowNames {
        const char* nameText;
        const char* picture;
        const char* frame;
    };
    const Kit::TypeSizes& type = Kit::Style().type;
    // Builds one row and hands its parts back through the three reference parameters, which are
    // the view's own fields. The row's node is returned so that more can be added to it, as the
    // crown is for the winner.
    auto line = [&](const std::string& name, const std::string& title, float y, Runtime::Color frameColour,
                    const RowNames& names, Runtime::Handle<Runtime::Text>& nameText,
                    Runtime::Handle<Runtime::Image>& picture, Runtime::Handle<Runtime::Image>& frame) -> Runtime::Node& {
        Runtime::Node& n = Kit::Group(card, name, {{0, y}, {800, 200}});
        // The frame comes first and the picture over it: 176 across against 150 leaves a ring of
        // 13 showing all round.
        frame = Kit::Image(n, names.frame, Kit::Art::Disc, {{-250, 0}, {176, 176}}, {frameColour});
        picture = Kit::Image(n, names.picture, Kit::Art::Disc, {{-250, 0}, {150, 150}}, {Runtime::Color::White(), true});
        Kit::Text(n, "Title", title, {{90, 40}, {460, 60}}, {type.detail, false, colour.caption, Runtime::Text::Align::MiddleLeft});
        nameText = Kit::Text(n, names.nameText, "", {{90, -20}, {460, 80}}, {type.heading, true, colour.text, Runtime::Text::Align::MiddleLeft});
        return n;
    };
    // Blue over green is the colouring of an own win; SetFrames recolours both frames for each
    // result that names a winner.
    Runtime::Node& winner = line("Winner", "Winner", 300, colour.blue, {"winnerNameText", "WinnerImg", "WinnerFrame"},
                                 view.winnerNameText, view.WinnerImg, view.WinnerFrame);
    view.WinnerCrown = Kit::Image(winner, "WinnerCrown", Kit::Art::Disc, {{-250, 112}, {100, 100}}, {Runtime::Color::White(), true});
    line("Loser", "Loser", 60, colour.green, {"loserNameText", "LooserImg", "LoserFrame"}, view.loserNameText,
         view.LooserImg, view.LoserFrame);
    // The amount: the coin, the number, the word.
    // Room for a prize of six digits (twice the largest stake) on one line; the coin stands
    // just before the amount (PlaceCoin).
    view.AmountCoin = Runtime::Handle<Runtime::Node>(&Kit::Image(card, "AmountCoin", Kit::Art::Coin, {{-88, -130}, {56, 56}}).node);
    // The right edge, -100 + 240 / 2 = 20, is the x that PlaceCoin counts back from, so moving or
    // resizing this box means changing PlaceCoin too. The word after it starts at 112 - 80 = 32,
    // 12 further on.
    view.infoCoins = Kit::Text(card, "infoCoins", "", {{-100, -130}, {240, 80}},
                               {type.title, true, colour.accent, Runtime::Text::Align::MiddleRight});
    Kit::Text(card, "AmountWord", "coins", {{112, -130}, {160, 80}}, {type.body, false, colour.accent, Runtime::Text::Align::MiddleLeft});
    view.LostReason = Kit::Text(card, "LostReason", "", {{0, -215}, {800, 60}}, {type.detail, false, colour.caption});
    view.roomName = Kit::Text(card, "roomName", "", {{0, -290}, {800, 60}}, {type.small, false, colour.caption});
    auto unstable = Kit::Text(card, "internetUnstableObject", "Your connection was unstable", {{0, -370}, {800, 70}},
                              {34, false, Runtime::Color::Hex(0xeb5757)});
    unstable.node.SetActive(false);
    view.internetUnstableObject = unstable;
    auto sending = Kit::Text(card, "stillSendingLine", StillSendingText, {{0, -430}, {800, 70}}, {34});
    sending.node.SetActive(false);
    view.stillSendingLine = sending;
    // In the same place: the backend's word while it reviews the match.
    auto review = Kit::Text(card, "underReviewLine", "", {{0, -420}, {800, 84}}, {30});
    review.node.SetActive(false);
    view.underReviewLine = review;

    auto internet = Kit::Panel(root, "internetPanel",
                               {.size = {900, 700},
                                .title = GameConstants::Disconnection,
                                .titleStyle = header,
                                .titleBox = Kit::Box{{0, 200}, {800, 110}},
                                .message = "Your connection to the match was lost",
                                .messageBox = Kit::Box{{0, 20}, {800, 200}}});
    view.internetPanel = internet;

    // At y -520 the button lies inside the foot of the result card, which reaches down to -600,
    // and below the shorter connection view, which ends at -350.
    view.menuBtn = Kit::Button(root, "menuBtn", "Menu", {0, -520});
    root.SetActive(false);
    return view;
}

}  // namespace Com::Zorvani::Pavrelo
