#pragma once
// The waiting lobby: both players' names and pictures and the stake while the devices meet
// in the contest room, the quit confirmation behind the timed exit button (a cancelled
// contest is reported, then the app closes), the share button and the music and sound
// switches. Published as WaitingLobbyPanelView::WaitingLobby while it exists. The view lives
// on an always active node; the panel it shows (`panel`, the session's PlayersWaitingPanel)
// tells it when it becomes visible or hidden.
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Sprite.h"

namespace Com::Zorvani::Pavrelo {

class WaitingLobbyPanelView : public Runtime::Behaviour {
public:
    static inline Runtime::DeviceValue<Runtime::Handle<WaitingLobbyPanelView>> WaitingLobby;

    static constexpr const char* WaitingText = "Waiting...";
    static constexpr const char* UnreachableText = "The game service cannot be reached. Trying again...";
    static constexpr const char* ConnectingText = "Connecting to the game service...";
    // Before the verification has named them: the own player and the stake.
    static constexpr const char* OwnNameUnknown = "You";
    static constexpr const char* StakeUnknown = "-";
    // A standalone player's seat waits for its opponent.
    static constexpr const char* SearchingText = "Searching...";
    // The quit confirmation: leaving a contest (a host's, or one the backend matched), or a wait.
    static constexpr const char* QuitContestTitle = "Leave the contest?";
    static constexpr const char* QuitHostedText = "The contest is cancelled and you return to the app.";
    static constexpr const char* QuitMatchedText = "The contest is cancelled and you return to the home screen.";
    static constexpr const char* QuitSearchTitle = "Stop searching?";
    static constexpr const char* QuitSearchText = "You leave the queue and your stake is returned.";
    static constexpr const char* QuitRoomTitle = "Close the room?";
    static constexpr const char* QuitRoomText = "Its code stops working and your stake is returned.";

    Runtime::Handle<Runtime::Node> panel;
    Runtime::Handle<Runtime::Text> betAmountCoins, playerName, OpponentsplayerName, Roomcode;
    // The time a seat still waits (m:ss, under the opponent's place) and the caption of a
    // friends room's code; the quit confirmation's texts.
    Runtime::Handle<Runtime::Text> searchTime, RoomcodeCaption, QuitTitle, QuitText;
    Runtime::Handle<Runtime::Image> waitingAvatarImage, waitingAvatarOppImage;
    Runtime::Handle<Runtime::Node> QuitPanel;
    Runtime::Handle<Runtime::Button> YesQuitWaitingRoom_Btn, NoQuitWaitingRoom_Btn;
    Runtime::Handle<Runtime::Button> share_Btn, music_Btn, sound_Btn;
    // Shown while the room service cannot be reached: what is wrong, a retry and a way out.
    Runtime::Handle<Runtime::Node> OutagePanel;
    Runtime::Handle<Runtime::Text> OutageText;
    Runtime::Handle<Runtime::Button> RetryConnection_Btn, LeaveLobby_Btn;
    Runtime::Handle<Runtime::Image> waitingAreaMusic, waitingAreaSound;
    // 0 music on, 1 music off, 2 sound on, 3 sound off.
    const Runtime::Sprite* soundData[4] = {};
    bool tapMusic = true, tapSound = true;
    std::string subject = "Ludo Quorra";
    std::string body = "Hi I am Playing Ludo Quorra Come Join me game using RoomCode ";

    // Logs, waits 1 s, then enters the lobby of the stake and makes the contest room.
    Runtime::Routine WaitForConnection(std::string amount);

    // The stake and the own name once the verification has filled them.
    void ShowContest();
    void SetOwnPlayer(const std::string& name, const Runtime::Sprite* picture);
    void SetOpponent(const std::string& name, const Runtime::Sprite* picture);

    // The opponent's place while a seat waits: searching, `secondsLeft` of the wait, and the
    // friends room's `code` (empty for a quick match) to share.
    void ShowSearching(int secondsLeft, const std::string& code);
    // The wait is over (paired, left or ended).
    void EndSearching();
    static std::string Clock(int seconds);  // m:ss

    // The room service could not be reached (or is reached again).
    void ShowOutage(bool unreachable);
    bool OutageShown() const;
    // The quit confirmation's answers.
    void YesQuit();
    void NoQuit();
    void Share();
    void ToggleMusic();
    void ToggleSound();
    bool quitRequested = false;  // Yes was tapped: the app closes on the reply

    // The panel became visible or hidden.
    void OnShown();
    void OnHidden();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Runtime::Routine ShareAfterFrame(std::string text);
    void CloseApp();
    void ShowSwitches();
    void ShowQuitWording();
    void ReadSwitches();
    void OpenQuitConfirmation();
    bool closing_ = false;
};

// On the lobby's panel: tells the view when the panel becomes visible or hidden.
class WaitingPanelVisibility : public Runtime::Behaviour {
public:
    Runtime::Handle<WaitingLobbyPanelView> view;

protected:
    void OnEnable() override {
        if (view) view->OnShown();
    }
    void OnDisable() override {
        if (view) view->OnHidden();
    }
};

}  // namespace Com::Zorvani::Pavrelo
