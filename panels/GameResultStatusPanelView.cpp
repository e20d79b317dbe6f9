#include "panels/GameResultStatusPanelView.h"

#include "engine/GameConstants.h"
#include "engine/RoomLink.h"
#include "panels/GamePausePanelView.h"
#include "kit/Kit.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"

namespace Com::Zorvani::Pavrelo {

namespace {
void SetPicture(Runtime::Handle<Runtime::Image>& image, const Runtime::Sprite* picture) {
    if (picture && image) image->sprite = picture;
}
void SetText(Runtime::Handle<Runtime::Text>& t, const std::string& s) {
    if (t) t->text = s;
}
void Show(Runtime::Handle<Runtime::Node>& n, bool on) {
    if (n) n->SetActive(on);
}
const char* StateName(GameResultState state) {
    switch (state) {
        case GameResultState::Win: return "Win";
        case GameResultState::Loss: return "Loss";
        case GameResultState::MoveExhausted: return "MoveExhausted";
        case GameResultState::GameCancelled: return "GameCancelled";
        case GameResultState::InternetDisconnection: return "InternetDisconnection";
        default: return "Other";
    }
}
}  // namespace

void GameResultStatusPanelView::Start() {
    menuBtn->onClick.AddListener([this] {
        showProgressLoader();
        if (RoomLink* link = RoomLink::Current(); link && link->InRoom()) link->LeaveRoom();
        Runtime::World::Current().quitRequested = true;
    });
}

void GameResultStatusPanelView::OnDisable() {
    // The next result starts from the header view.
    if (headerText) headerText->node().SetActive(true);
    Show(CongratsImg, false);
}

bool GameResultStatusPanelView::IsActiveInHierarchy() const { return node().ActiveInHierarchy(); }

void GameResultStatusPanelView::EnableResultPanel(GameResultState state, const std::string& reason) {
    Runtime::Log::Info(std::string("GameResultStatusPanelView :: result panel ") + StateName(state) + " reason \"" +
                       reason + "\"");
    if (state == GameResultState::InternetDisconnection) {
        node().SetActive(true);
        Show(resultPanel, false);
        Show(internetPanel, true);
        Show(blackPanel, true);
        if (gamePausePanelView) gamePausePanelView->DisablePauseTimer();
    } else {
        Show(resultPanel, true);
        Show(internetPanel, false);
        node().SetActive(true);
        Show(blackPanel, true);
        if (gamePausePanelView) gamePausePanelView->DisablePauseTimer();
        if (reason == GameConstants::ResultType_7) Show(internetUnstableObject, true);
    }
    Fill(state, reason);
}

void GameResultStatusPanelView::Fill(GameResultState state, const std::string& reason) {
    const std::string amount = std::to_string(GameConstants::winningAmt);
    switch (state) {
        case GameResultState::Win:
            if (headerText) headerText->node().SetActive(false);
            Show(CongratsImg, true);
            SetText(winnerNameText, GameConstants::playerName);
            SetPicture(WinnerImg, GameConstants::UserPhoto);
            SetText(loserNameText, GameConstants::OpponentPlayerName);
            SetPicture(LooserImg, GameConstants::OppPhoto);
            Show(BlueCrown, true);
            SetText(infoCoins, amount);
            break;
        case GameResultState::Loss:
            SetText(headerText, GameConstants::GameLost);
            SetText(winnerNameText, GameConstants::OpponentPlayerName);
            SetPicture(WinnerImg, GameConstants::OppPhoto);
            if (reason == GameConstants::ResultType_7) Show(internetUnstableObject, true);
            SetText(loserNameText, GameConstants::playerName);
            SetPicture(LooserImg, GameConstants::UserPhoto);
            Show(GreenCrown, true);
            SetText(infoCoins, amount);
            break;
        case GameResultState::MoveExhausted:
            SetText(headerText, GameConstants::AutoMoveExhausted);
            SetText(winnerNameText, GameConstants::OpponentPlayerName);
            SetPicture(WinnerImg, GameConstants::OppPhoto);
            SetText(loserNameText, GameConstants::playerName);
            SetPicture(LooserImg, GameConstants::UserPhoto);
            SetText(LostReason, "Auto Exit");
            SetText(infoCoins, amount);
            break;
        case GameResultState::InternetDisconnection:
            SetText(headerText, GameConstants::Disconnection);
            break;
        default:
            return;
    }
    if (!GameConstants::roomName.empty()) SetText(roomName, GameConstants::roomName);
}

void GameResultStatusPanelView::ChangeLostReason(const std::string& reason) { SetText(LostReason, reason); }

void GameResultStatusPanelView::DisableResultPanel() {
    node().SetActive(false);
    Show(blackPanel, false);
}

void GameResultStatusPanelView::ShowStillSending(bool on) {
    if (stillSendingLine) stillSendingLine->node().SetActive(on);
}

GameResultStatusPanelView& GameResultStatusPanelView::Create(Runtime::Node& parent) {
    const Kit::Colours& colour = Kit::Style().colour;
    Runtime::Node& backdrop = Kit::Backdrop(parent, "ResultBackdrop").node;
    backdrop.SetActive(false);
    Runtime::Node& root = Kit::Group(parent, "ResultPanel", {{}, {900, 1200}});
    auto& view = root.AddComponent<GameResultStatusPanelView>();
    view.blackPanel = &backdrop;

    auto result = Kit::Panel(root, "Result", {.size = {900, 1200}, .hidden = false});
    Runtime::Node& card = result.node;
    view.resultPanel = result;
    const Kit::TextStyle header{64};
    view.headerText = Kit::Text(card, "Header", GameConstants::GameLost, {{0, 500}, {800, 110}}, header);
    auto congrats = Kit::Text(card, "Congrats", "Congratulations!", {{0, 500}, {800, 110}}, {64, false, colour.accent});
    congrats.node.SetActive(false);
    view.CongratsImg = congrats;

    auto line = [&](const std::string& name, float y, Runtime::Color colour, Runtime::Handle<Runtime::Text>& nameText,
                    Runtime::Handle<Runtime::Image>& picture) {
        Runtime::Node& n = Kit::Group(card, name, {{0, y}, {800, 180}});
        picture = Kit::Image(n, "Picture", Kit::Art::Disc, {{-300, 0}, {150, 150}}, {colour, true});
        nameText = Kit::Text(n, "Name", "", {{80, 0}, {520, 120}}, {48});
    };
    Kit::Text(card, "WinnerTitle", "Winner", {{0, 380}, {800, 60}}, {36});
    line("Winner", 270, Runtime::Color::Hex(0x2f80ed), view.winnerNameText, view.WinnerImg);
    Kit::Text(card, "LoserTitle", "Loser", {{0, 130}, {800, 60}}, {36});
    line("Loser", 20, colour.go, view.loserNameText, view.LooserImg);
    auto text = [&](const std::string& name, float y, int size) {
        return Kit::Text(card, name, "", {{0, y}, {800, 80}}, {size});
    };
    view.infoCoins = text("Amount", -130, 52);
    view.LostReason = text("Reason", -220, 40);
    view.roomName = text("Room", -300, 34);
    auto unstable = Kit::Text(card, "InternetUnstable", "Your connection was unstable", {{0, -370}, {800, 70}},
                              {34, false, Runtime::Color::Hex(0xeb5757)});
    unstable.node.SetActive(false);
    view.internetUnstableObject = unstable;
    auto sending = Kit::Text(card, "StillSending", StillSendingText, {{0, -430}, {800, 70}}, {34});
    sending.node.SetActive(false);
    view.stillSendingLine = sending;

    auto internet = Kit::Panel(root, "Internet",
                               {.size = {900, 700},
                                .title = GameConstants::Disconnection,
                                .titleStyle = header,
                                .titleBox = Kit::Box{{0, 200}, {800, 110}},
                                .message = "Your connection to the match was lost",
                                .messageBox = Kit::Box{{0, 20}, {800, 200}}});
    view.internetPanel = internet;

    view.menuBtn = Kit::Button(root, "MenuBtn", "Menu", {0, -520});
    root.SetActive(false);
    return view;
}

}  // namespace Com::Zorvani::Pavrelo
