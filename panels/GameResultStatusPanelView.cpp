#include "panels/GameResultStatusPanelView.h"

#include "engine/GameConstants.h"
#include "engine/RoomLink.h"
#include "panels/GamePausePanelView.h"
#include "panels/PanelKit.h"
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
    if (menuBtn)
        menuBtn->onClick.AddListener([this] {
            if (showProgressLoader) showProgressLoader();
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
    using namespace PanelKit;
    Runtime::Node& backdrop = Backdrop(parent, "ResultBackdrop");
    backdrop.SetActive(false);
    Runtime::Node& root = Sized(parent, "ResultPanel", {900, 1200}, {0, 0});
    auto& view = root.AddComponent<GameResultStatusPanelView>();
    view.blackPanel = Runtime::Handle<Runtime::Node>(&backdrop);

    Runtime::Node& result = Card(root, "Result", {900, 1200});
    view.resultPanel = Runtime::Handle<Runtime::Node>(&result);
    Runtime::Node& header = Label(result, "Header", {800, 110}, {0, 500}, GameConstants::GameLost, 64);
    view.headerText = Runtime::Handle<Runtime::Text>(header.GetComponent<Runtime::Text>());
    Runtime::Node& congrats = Label(result, "Congrats", {800, 110}, {0, 500}, "Congratulations!", 64);
    congrats.GetComponent<Runtime::Text>()->color = Runtime::Color::Hex(0xf2c94c);
    congrats.SetActive(false);
    view.CongratsImg = Runtime::Handle<Runtime::Node>(&congrats);

    auto line = [&](const std::string& name, float y, Runtime::Color colour, Runtime::Handle<Runtime::Text>& nameText,
                    Runtime::Handle<Runtime::Image>& picture) {
        Runtime::Node& n = Sized(result, name, {800, 180}, {0, y});
        Runtime::Node& pic = Picture(n, "Picture", {150, 150}, {-300, 0}, colour);
        picture = Runtime::Handle<Runtime::Image>(pic.GetComponent<Runtime::Image>());
        Runtime::Node& text = Label(n, "Name", {520, 120}, {80, 0}, "", 48);
        nameText = Runtime::Handle<Runtime::Text>(text.GetComponent<Runtime::Text>());
    };
    Label(result, "WinnerTitle", {800, 60}, {0, 380}, "Winner", 36);
    line("Winner", 270, Runtime::Color::Hex(0x2f80ed), view.winnerNameText, view.WinnerImg);
    Label(result, "LoserTitle", {800, 60}, {0, 130}, "Loser", 36);
    line("Loser", 20, Runtime::Color::Hex(0x27ae60), view.loserNameText, view.LooserImg);
    auto text = [&](const std::string& name, float y, int size) {
        return Runtime::Handle<Runtime::Text>(Label(result, name, {800, 80}, {0, y}, "", size).GetComponent<Runtime::Text>());
    };
    view.infoCoins = text("Amount", -130, 52);
    view.LostReason = text("Reason", -220, 40);
    view.roomName = text("Room", -300, 34);
    Runtime::Node& unstable = Label(result, "InternetUnstable", {800, 70}, {0, -370}, "Your connection was unstable", 34);
    unstable.GetComponent<Runtime::Text>()->color = Runtime::Color::Hex(0xeb5757);
    unstable.SetActive(false);
    view.internetUnstableObject = Runtime::Handle<Runtime::Node>(&unstable);
    Runtime::Node& sending = Label(result, "StillSending", {800, 70}, {0, -430}, StillSendingText, 34);
    sending.SetActive(false);
    view.stillSendingLine = Runtime::Handle<Runtime::Text>(sending.GetComponent<Runtime::Text>());

    Runtime::Node& internet = Card(root, "Internet", {900, 700});
    Label(internet, "Header", {800, 110}, {0, 200}, GameConstants::Disconnection, 64);
    Label(internet, "Message", {800, 200}, {0, 20}, "Your connection to the match was lost", 40);
    internet.SetActive(false);
    view.internetPanel = Runtime::Handle<Runtime::Node>(&internet);

    Runtime::Node& menu = Pill(root, "MenuBtn", "Menu", {0, -520});
    view.menuBtn = Runtime::Handle<Runtime::Button>(menu.GetComponent<Runtime::Button>());
    root.SetActive(false);
    return view;
}

}  // namespace Com::Zorvani::Pavrelo
