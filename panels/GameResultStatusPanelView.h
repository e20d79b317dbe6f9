#pragma once
// The result panel that closes every match: who won and who lost with their names and
// pictures, the winning amount, the room name and a reason line; or, after a lost
// connection, the internet-disconnection view. Its menu button closes the app.
#include <functional>
#include <string>

#include "engine/GameEnums.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

class GamePausePanelView;

class GameResultStatusPanelView : public Runtime::Behaviour {
public:
    static constexpr const char* subject = "Ludo Quorra";
    static constexpr const char* body = "Please join Ludo Quorra with me";
    static constexpr const char* StillSendingText = "Your result is still being sent...";
    static constexpr const char* UnderReviewText = "Your match is under review.";

    void EnableResultPanel(GameResultState state, const std::string& reason);
    // The state the panel was last opened with, and its name ("Win", "Loss", ...).
    GameResultState shownState = GameResultState::None;
    static const char* StateName(GameResultState state);
    // The reason value ("Lost", "AutoExit", "Left") of the result; the line shows it as a
    // sentence naming who lost.
    void ChangeLostReason(const std::string& reason);
    static std::string ReasonSentence(const std::string& reason, const std::string& loser);
    void DisableResultPanel();
    bool IsActiveInHierarchy() const;
    // The line under the result while the upload of this device's result is unanswered.
    void ShowStillSending(bool on);
    // The line under the result while the backend reviews the match: its `message`.
    void ShowUnderReview(const std::string& message);

    // Builds the panel (hidden) as the last child of `parent`, named "ResultPanel".
    static GameResultStatusPanelView& Create(Runtime::Node& parent);

    Runtime::Handle<Runtime::Node> resultPanel, internetPanel, blackPanel;
    Runtime::Handle<Runtime::Text> headerText;
    Runtime::Handle<Runtime::Node> CongratsImg;
    Runtime::Handle<Runtime::Text> winnerNameText, loserNameText;
    Runtime::Handle<Runtime::Image> WinnerImg, LooserImg;
    Runtime::Handle<Runtime::Text> infoCoins, LostReason, roomName;
    Runtime::Handle<Runtime::Node> AmountCoin;
    Runtime::Handle<Runtime::Node> internetUnstableObject;
    Runtime::Handle<Runtime::Text> stillSendingLine, underReviewLine;
    Runtime::Handle<GamePausePanelView> gamePausePanelView;
    Runtime::Handle<Runtime::Button> menuBtn;
    // The app's progress loader, shown by the menu button.
    std::function<void()> showProgressLoader;
    // The match screen's crowns (the controller's).
    Runtime::Handle<Runtime::Node> BlueCrown, GreenCrown;
    // The match screen's blocker (the controller's), which the end of a match raises. While
    // the panel is up its own backdrop dims the whole screen, so the blocker stays down under
    // it: the two stacked would darken the board twice.
    Runtime::Handle<Runtime::Node> screenBlocker;
    // Each picture's frame, in the board colour of whose picture it shows; the crown over the
    // winner's picture; the picture shown for a player who has none (the screen's art, when it has it).
    Runtime::Handle<Runtime::Image> WinnerFrame, LoserFrame, WinnerCrown;
    const Runtime::Sprite* defaultPicture = nullptr;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(resultPanel), LUDO_FIELD(internetPanel), LUDO_FIELD(blackPanel), LUDO_FIELD(headerText), LUDO_FIELD(CongratsImg), LUDO_FIELD(winnerNameText), LUDO_FIELD(loserNameText), LUDO_FIELD(WinnerImg), LUDO_FIELD(LooserImg), LUDO_FIELD(infoCoins), LUDO_FIELD(LostReason), LUDO_FIELD(roomName), LUDO_FIELD(internetUnstableObject), LUDO_FIELD(stillSendingLine), LUDO_FIELD(underReviewLine), LUDO_FIELD(gamePausePanelView), LUDO_FIELD(menuBtn), LUDO_FIELD(showProgressLoader), LUDO_FIELD(BlueCrown), LUDO_FIELD(GreenCrown), LUDO_FIELD(screenBlocker)};
    }
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Fill(GameResultState state, const std::string& reason);
    void PlaceCoin(const std::string& amount);
    void ShowReason();
    std::string lostReason_;
};

}  // namespace Com::Zorvani::Pavrelo
