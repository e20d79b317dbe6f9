#include "session/WaitingLobbyPanelView.h"

#include "engine/GameConstants.h"
#include "engine/PlayerPictures.h"
#include "engine/outcome/ContestExit.h"
#include "engine/outcome/MatchBackend.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/PlatformServices.h"
#include "runtime/platform/SettingsStore.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/ui/Effects.h"
#include "session/MatchSeatWait.h"
#include "session/ServerConnect.h"
#include "session/SessionRoom.h"
#include "ui/ProgressLoading.h"

namespace Com::Zorvani::Pavrelo {

void WaitingLobbyPanelView::Awake() { WaitingLobby = Runtime::Handle<WaitingLobbyPanelView>(this); }

void WaitingLobbyPanelView::OnDestroy() {
    // Another view may have published itself since this one awoke; its handle must survive this
    // one's destruction.
    if (WaitingLobby.Get() == this) WaitingLobby.Reset();
}

void WaitingLobbyPanelView::OnShown() {
    ProgressLoading::Show();
    // Once the panel's own parts are awake: the exit button locks itself as it appears.
    Invoke("ResumeExitLock", [] {
        if (auto* sc = ServerConnect::SC.Get()) sc->ResumeExitLock();
    }, 0);
    if (OpponentsplayerName) OpponentsplayerName->text = WaitingText;
    if (searchTime) searchTime->node().SetActive(false);
    ShowQuitWording();
    ShowContest();
    ReadSwitches();
}

// Until the verification has answered, the lobby does not know the stake or the player's
// name: it says so rather than show a stake of 0 and no name.
void WaitingLobbyPanelView::ShowContest() {
    if (betAmountCoins)
        betAmountCoins->text = GameConstants::Current().betAmount > 0 ? std::to_string(GameConstants::Current().betAmount) : StakeUnknown;
    if (playerName) playerName->text = GameConstants::Current().playerName.empty() ? OwnNameUnknown : GameConstants::Current().playerName;
    if (const Runtime::Sprite* own = PlayerPictures::Own(); own && waitingAvatarImage) waitingAvatarImage->sprite = own;
}

void WaitingLobbyPanelView::ShowOutage(bool unreachable) {
    if (OutageText) OutageText->text = UnreachableText;
    if (OutagePanel) OutagePanel->SetActive(unreachable);
    if (share_Btn) share_Btn->node().SetActive(!unreachable);
}

bool WaitingLobbyPanelView::OutageShown() const { return OutagePanel && OutagePanel->ActiveSelf(); }

// The way out while nothing can be verified: the exit button's lock only starts with a
// verification, so the confirmation opens from here.
void WaitingLobbyPanelView::OpenQuitConfirmation() {
    if (!QuitPanel) return;
    QuitPanel->SetActive(true);
    QuitPanel->rect.localScale = {0, 0, 1};
    Runtime::Tween::Scale(*QuitPanel, 1.0f, 0.5f).SetEase(Runtime::Ease::OutBounce);
}

std::string WaitingLobbyPanelView::Clock(int seconds) {
    if (seconds < 0) seconds = 0;
    const int s = seconds % 60;
    return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

void WaitingLobbyPanelView::ShowSearching(int secondsLeft, const std::string& code) {
    if (OpponentsplayerName) OpponentsplayerName->text = SearchingText;
    if (searchTime) {
        searchTime->text = Clock(secondsLeft);
        searchTime->node().SetActive(true);
    }
    if (Roomcode) Roomcode->text = code;
    if (RoomcodeCaption) RoomcodeCaption->node().SetActive(!code.empty());
    if (QuitTitle) QuitTitle->text = code.empty() ? QuitSearchTitle : QuitRoomTitle;
    if (QuitText) QuitText->text = code.empty() ? QuitSearchText : QuitRoomText;
}

void WaitingLobbyPanelView::EndSearching() {
    if (OpponentsplayerName && OpponentsplayerName->text == SearchingText) OpponentsplayerName->text = WaitingText;
    if (searchTime) searchTime->node().SetActive(false);
    // A question about the wait has no answer once it is over (an opponent came, or nobody).
    if (QuitPanel && QuitPanel->ActiveSelf() && QuitTitle &&
        (QuitTitle->text == QuitSearchTitle || QuitTitle->text == QuitRoomTitle))
        QuitPanel->SetActive(false);
    ShowQuitWording();
}

void WaitingLobbyPanelView::ShowQuitWording() {
    if (QuitTitle) QuitTitle->text = QuitContestTitle;
    if (QuitText) QuitText->text = ContestExit::Matched() ? QuitMatchedText : QuitHostedText;
}

void WaitingLobbyPanelView::OnHidden() {
    if (OpponentsplayerName) OpponentsplayerName->text = WaitingText;
}

void WaitingLobbyPanelView::Start() {
    auto on = [](Runtime::Handle<Runtime::Button>& b, std::function<void()> f) {
        if (b) b->onClick.AddListener(std::move(f));
    };
    on(YesQuitWaitingRoom_Btn, [this] { YesQuit(); });
    on(NoQuitWaitingRoom_Btn, [this] { NoQuit(); });
    on(share_Btn, [this] { Share(); });
    on(music_Btn, [this] { ToggleMusic(); });
    on(sound_Btn, [this] { ToggleSound(); });
    on(RetryConnection_Btn, [this] {
        if (OutageText) OutageText->text = ConnectingText;
        if (auto* sc = ServerConnect::SC.Get()) sc->Connect();
    });
    on(LeaveLobby_Btn, [this] { OpenQuitConfirmation(); });
    ReadSwitches();
}

// The amount is taken by value because the routine still needs it after the wait, when the
// caller's string may be gone. The session controller is looked up only then, as it may have gone
// too.
Runtime::Routine WaitingLobbyPanelView::WaitForConnection(std::string amount) {
    Runtime::Log::Info("WaitingLobbyPanelView :: waiting for the contest room, stake " + amount);
    co_await Runtime::WaitForSeconds(1);
    if (auto* sc = ServerConnect::SC.Get()) sc->GenerateCustomRoom(amount);
}

void WaitingLobbyPanelView::SetOwnPlayer(const std::string& name, const Runtime::Sprite* picture) {
    if (playerName) playerName->text = name;
    // A null picture keeps the image already shown, while the name is replaced regardless.
    if (waitingAvatarImage && picture) waitingAvatarImage->sprite = picture;
}

void WaitingLobbyPanelView::SetOpponent(const std::string& name, const Runtime::Sprite* picture) {
    if (OpponentsplayerName) OpponentsplayerName->text = name;
    if (waitingAvatarOppImage && picture) waitingAvatarOppImage->sprite = picture;
}

// The contest is reported cancelled ("3", reason "6"); the app closes once the reply has been
// read, whatever it says, or when the upload reports it is still being sent (it is kept and
// sent again on the next start), so the player is never held in the lobby.
void WaitingLobbyPanelView::YesQuit() {
    if (MatchSeatWait* wait = MatchSeatWait::instance().Get(); wait && wait->Waiting()) {
        // Only a wait is left: the seat goes, and its stake comes back.
        NoQuit();
        wait->Leave();
        return;
    }
    if (quitRequested) return;
    quitRequested = true;
    MatchBackend* backend = MatchBackend::Current();
    if (!backend) return CloseApp();
    backend->SubmitHostedResult(
        *this, "3", false, GameConstants::ResultType_6, [this](const HostedVerdict&) { CloseApp(); },
        [this] { CloseApp(); });
}

void WaitingLobbyPanelView::CloseApp() {
    if (closing_) return;
    closing_ = true;
    Runtime::Log::Info("WaitingLobbyPanelView :: leaving the contest");
    // A matched contest's player goes home, out of the contest's room.
    if (ContestExit::Matched() && SessionRoom::Exists() && SessionRoom::Current().Service().InRoom())
        SessionRoom::Current().Service().LeaveRoom();
    ContestExit::Leave(true);
}

// Shrinks the confirmation to zero scale over half a second; the node itself is not deactivated
// here.
void WaitingLobbyPanelView::NoQuit() {
    if (QuitPanel) Runtime::Tween::Scale(*QuitPanel, 0.0f, 0.5f).SetEase(Runtime::Ease::OutBounce);
}

void WaitingLobbyPanelView::Share() {
    GameConstants::Current().isShared = true;
    StartCoroutine(ShareAfterFrame(body + (Roomcode ? Roomcode->text : std::string())));
}

Runtime::Routine WaitingLobbyPanelView::ShareAfterFrame(std::string text) {
    co_await Runtime::WaitForEndOfFrame();
    Runtime::Platform::Share().ShareText("Share Via", subject, subject + text);
}

// The switches show what the player chose before, and a change is heard at once: the sound
// sink reads the same stored switches.
void WaitingLobbyPanelView::ReadSwitches() {
    tapMusic = Runtime::AudioSink::Device().MusicOn();
    tapSound = Runtime::AudioSink::Device().SoundOn();
    ShowSwitches();
}

void WaitingLobbyPanelView::ToggleMusic() {
    tapMusic = !tapMusic;
    ShowSwitches();
    Runtime::AudioSink::Device().SetMusicOn(tapMusic);
}

void WaitingLobbyPanelView::ToggleSound() {
    tapSound = !tapSound;
    ShowSwitches();
    Runtime::AudioSink::Device().SetSoundOn(tapSound);
}

// Music uses entries 0 and 1, sound 2 and 3, the "on" sprite first in each pair. A missing sprite
// leaves the current image in place.
void WaitingLobbyPanelView::ShowSwitches() {
    if (waitingAreaMusic && soundData[tapMusic ? 0 : 1]) waitingAreaMusic->sprite = soundData[tapMusic ? 0 : 1];
    if (waitingAreaSound && soundData[tapSound ? 2 : 3]) waitingAreaSound->sprite = soundData[tapSound ? 2 : 3];
}

}  // namespace Com::Zorvani::Pavrelo
