#include "home/HomeScript.h"

#include "account/LoginManager.h"
#include "account/SessionTokens.h"
#include "backend/endpoints/RewardEndpoints.h"
#include "engine/GameConstants.h"
#include "runtime/core/Wiring.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "runtime/tweens/TweenManager.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/LogoutUserPanelView.h"
#include "ui/PanelAnimation.h"
#include "ui/ProgressLoading.h"
#include "ui/RewardPopUps.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Handle;
using Runtime::Node;

Runtime::Routine HomeScript::Animation(Handle<Node> panel, int Mode) {
    return PanelAnimation::PopRoutine(std::move(panel), Mode);
}

Runtime::Routine HomeScript::AnimationTwo(Handle<Node> panel, int Mode) {
    return PanelAnimation::SlideRoutine(std::move(panel), Mode);
}

void HomeScript::Pop(Node* panel, int Mode) { PanelAnimation::Pop(panel, Mode); }

// A home screen opened straight after a restart signs its requests with the stored token.
void HomeScript::RestoreStoredSignIn() {
    if (!GameConstants::Current().jwtToken.empty()) return;
    SessionTokens::MoveOutOfSettings();  // tokens an earlier version kept in the plain settings
    LoginManager::CheckJwtState();
}

void HomeScript::Awake() {
    HS = Handle<HomeScript>(this);
    Runtime::RequireWired(*this, {LUDO_FIELD(BlackPanel), LUDO_FIELD(PlayOnline_Btn), LUDO_FIELD(UserProfilePanel),
                                  LUDO_FIELD(BlockUserPanel), LUDO_FIELD(WinPopUpClones), LUDO_FIELD(WinPopUp),
                                  LUDO_FIELD(SettingPanel)});
    RestoreStoredSignIn();
    // The overlay's reward pop-ups take this scene's template; the other screens dim behind
    // this scene's backdrop.
    if (WinPopUp) RewardPopUps::PopUp() = WinPopUp;
    PanelAnimation::Backdrop() = BlackPanel;
    // The session layer publishes its panels; a panel set here is published instead.
    if (!QuickMatchPanel) QuickMatchPanel = GameConstants::Current().QuickPanel;
    if (!PrivateRoomPanel) PrivateRoomPanel = GameConstants::Current().FriendsPanel;
    GameConstants::Current().FriendsPanel = PrivateRoomPanel;
    GameConstants::Current().QuickPanel = QuickMatchPanel;
    // The script lives on a node inside the scene, so a new load brings a new one; nothing
    // reaches an old one once HS has moved on.
}

void HomeScript::Start() {
    if (auto* button = PlayOnline_Btn.Get()) button->onClick.AddListener([this] { OnPlayOnline(); });
}

void HomeScript::OnPlayOnline() {
    Node* panel = QuickMatchPanel.Get();
    if (!panel) {
        // Nothing to open: leave the button as it is rather than lock the player out.
        Runtime::Log::Info("HomeScript :: play online :: no quick-match panel in this scene");
        return;
    }
    if (auto* black = BlackPanel.Get()) black->SetActive(true);
    Pop(panel, 1);
    if (auto* button = PlayOnline_Btn.Get()) button->interactable = false;
    GameConstants::Current().gamePlayState = GamePlayState::Online;
    waitingForQuickPanel_ = true;
    quickPanelSeen_ = false;
}

// The play-online button comes back once the quick-match panel it opened has closed.
void HomeScript::Update() {
    if (!waitingForQuickPanel_) return;
    Node* panel = QuickMatchPanel.Get();
    const bool shown = panel && panel->ActiveInHierarchy();
    if (shown) {
        quickPanelSeen_ = true;
        return;
    }
    // After a tap, an inactive panel that was never seen is still about to open, so the wait goes
    // on. Once it has been seen and is inactive again, or no longer exists, the button is given
    // back.
    if (!quickPanelSeen_ && panel) return;  // its pop in has not started yet
    waitingForQuickPanel_ = false;
    if (auto* button = PlayOnline_Btn.Get()) button->interactable = true;
}

void HomeScript::UserProfileBack() { StartCoroutine(ProfileBack()); }

// The steps are timed: the sheet slides for 0.2 s, then the backdrop and sheet go off and the card
// starts to pop out, and 0.3 s later the whole panel is hidden. Hiding the panel sooner would cut
// the card's animation short.
Runtime::Routine HomeScript::ProfileBack() {
    co_await Runtime::WaitForEndOfFrame();
    Node* profile = UserProfilePanel.Get();
    if (!profile) co_return;
    Handle<Node> card(profile->Child(0)), sheet(profile->Child(1));
    if (sheet) {
        const Runtime::Vector3 at = sheet->LocalPosition();
        Runtime::Tween::LocalMove(*sheet, {at.x, -2000, at.z}, 0.2f).SetEase(Runtime::Ease::InOutBounce);
    }
    co_await Runtime::WaitForSeconds(0.2f);
    if (auto* black = BlackPanel.Get()) black->SetActive(false);
    if (sheet) sheet->SetActive(false);
    StartCoroutine(Animation(card, 0));
    co_await Runtime::WaitForSeconds(0.3f);
    // Read from the handle again, since the panel may have gone during the waits.
    if (auto* p = UserProfilePanel.Get()) p->SetActive(false);
}

void HomeScript::GenerateWinPopUp(const std::string& Amt, int type) { RewardPopUps::Generate(Amt, type); }

void HomeScript::OnSpinWheelTap() {
    ProgressLoading::Show();
    auto api = std::make_shared<SpinWheelAPI>();
    Handle<HomeScript> self(this);
    api->FetchSpinWheelData(*this, [self](BackendReply<SpinWheelModel> answer) {
        if (auto* home = self.Get()) home->OnSpinResponse(std::move(answer.record));
    });
}

void HomeScript::OnSpinResponse(std::shared_ptr<SpinWheelModel> spinData) {
    if (!spinData) {
        // No reply at all: the screen stays as it was, usable again.
        Runtime::Log::Error("HomeScript :: OnSpinResponse :: no reply");
    } else if (spinData->response_code == 803) {
        LogoutUserPanelView::Show(spinData->message.value_or(""));
    } else if (spinData->response_code == 200) {
        // The wheel gets its data before its panel opens. The cast yields null when the behaviour
        // does not implement SpinWheelView, and the drawing is then skipped.
        if (auto* wheel = dynamic_cast<SpinWheelView*>(spinWheel.Get())) wheel->renderSpinWheelData(spinData);
        if (auto* panel = spinWheelPanel.Get()) {
            Pop(panel, 1);
            panel->SetActive(true);
        }
    } else {
        ErrorPopupPanelView::Show(spinData->message.value_or(""), GameConstants::InvalidSpin);
    }
    // Each branch above ends here, failures included, so the loading cover comes down whatever the
    // reply was.
    ProgressLoading::Hide();
}

void HomeScript::OnAddCoinButton() {
    if (auto* panel = FreeCoinPanel.Get()) panel->SetActive(true);
}

}  // namespace Com::Zorvani::Pavrelo
