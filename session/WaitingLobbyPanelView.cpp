#include "session/WaitingLobbyPanelView.h"

#include "engine/GameConstants.h"
#include "engine/outcome/MatchBackend.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/PlatformServices.h"
#include "runtime/platform/SettingsStore.h"
#include "runtime/tweens/TweenManager.h"
#include "session/ServerConnect.h"
#include "ui/ProgressLoading.h"

namespace Com::Zorvani::Pavrelo {

void WaitingLobbyPanelView::Awake() { WaitingLobby = Runtime::Handle<WaitingLobbyPanelView>(this); }

void WaitingLobbyPanelView::OnDestroy() {
    if (WaitingLobby.Get() == this) WaitingLobby.Reset();
}

void WaitingLobbyPanelView::OnShown() {
    ProgressLoading::Show();
    // Once the panel's own parts are awake: the exit button locks itself as it appears.
    Invoke("ResumeExitLock", [] {
        if (auto* sc = ServerConnect::SC.Get()) sc->ResumeExitLock();
    }, 0);
    if (betAmountCoins) betAmountCoins->text = std::to_string(GameConstants::betAmount);
    if (OpponentsplayerName) OpponentsplayerName->text = WaitingText;
    if (playerName) playerName->text = GameConstants::playerName;
}

void WaitingLobbyPanelView::ShowContest() {
    if (betAmountCoins) betAmountCoins->text = std::to_string(GameConstants::betAmount);
    if (playerName) playerName->text = GameConstants::playerName;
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
    ShowSwitches();
}

Runtime::Routine WaitingLobbyPanelView::WaitForConnection(std::string amount) {
    Runtime::Log::Info("WaitingLobbyPanelView :: waiting for the contest room, stake " + amount);
    co_await Runtime::WaitForSeconds(1);
    if (auto* sc = ServerConnect::SC.Get()) sc->GenerateCustomRoom(amount);
}

void WaitingLobbyPanelView::SetOwnPlayer(const std::string& name, const Runtime::Sprite* picture) {
    if (playerName) playerName->text = name;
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
    Runtime::Log::Info("WaitingLobbyPanelView :: leaving for the host app");
    Runtime::Platform::Host().QuitApp();
    Runtime::World::Current().quitRequested = true;
}

void WaitingLobbyPanelView::NoQuit() {
    if (QuitPanel) Runtime::Tween::Scale(*QuitPanel, 0.0f, 0.5f).SetEase(Runtime::Ease::OutBounce);
}

void WaitingLobbyPanelView::Share() {
    GameConstants::isShared = true;
    StartCoroutine(ShareAfterFrame(body + (Roomcode ? Roomcode->text : std::string())));
}

Runtime::Routine WaitingLobbyPanelView::ShareAfterFrame(std::string text) {
    co_await Runtime::WaitForEndOfFrame();
    Runtime::Platform::Share().ShareText("Share Via", subject, subject + text);
}

void WaitingLobbyPanelView::ToggleMusic() {
    tapMusic = !tapMusic;
    ShowSwitches();
    Runtime::SettingsStore::Device().SetString("Music", tapMusic ? "True" : "False");
}

void WaitingLobbyPanelView::ToggleSound() {
    tapSound = !tapSound;
    ShowSwitches();
    Runtime::SettingsStore::Device().SetString("Sound", tapSound ? "True" : "False");
}

void WaitingLobbyPanelView::ShowSwitches() {
    if (waitingAreaMusic && soundData[tapMusic ? 0 : 1]) waitingAreaMusic->sprite = soundData[tapMusic ? 0 : 1];
    if (waitingAreaSound && soundData[tapSound ? 2 : 3]) waitingAreaSound->sprite = soundData[tapSound ? 2 : 3];
}

}  // namespace Com::Zorvani::Pavrelo
