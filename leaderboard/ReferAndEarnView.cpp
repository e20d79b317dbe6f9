/*
 * Runs the referral panel: guests see the login prompt, everyone else their own code with ways to
 * share it or enter another player's. An entered code passes from OnCodeChanged, which checks its
 * length and unlocks the confirm button, to OnConfirm, which sends it, and on to OnReferralReply,
 * which shows the confirmation and updates the coins. sending_ allows one request at a time, and
 * both length checks count characters through the same helper.
 */
#include "leaderboard/ReferAndEarnView.h"

#include "backend/endpoints/RewardEndpoints.h"
#include "engine/GameConstants.h"
#include "home/UIManagerHomeScreen.h"
#include "ui/Notices.h"
#include "ui/ServiceNotices.h"
#include "runtime/platform/PlatformServices.h"
#include "runtime/routines/Routine.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/LogoutUserPanelView.h"
#include "ui/PanelAnimation.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Handle;
using Runtime::Node;

namespace {

void Write(const Handle<Runtime::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}
void Show(const Handle<Node>& node, bool shown) {
    if (auto* n = node.Get()) n->SetActive(shown);
}

// Characters, not bytes: a code typed with letters outside ASCII still counts right.
std::size_t Characters(const std::string& text) {
    std::size_t count = 0;
    // In UTF-8 each byte after the first of a character has the form 10xxxxxx and is skipped. "é"
    // is the bytes C3 A9: C3 counts and A9 does not, which gives 1.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

}  // namespace

// The number shown is the text of the server's message, not a computed amount. Each call adds
// another listener to the back button, so it is called once per confirmation, right after the
// panel is made.
void InviteCodePanelView::renderCoins(const std::string& response) {
    if (auto* t = coins.Get()) t->text = response + " Coins";
    if (auto* b = inviteBackButton.Get()) {
        Handle<Node> self(&node());
        b->onClick.AddListener([self] {
            if (auto* n = self.Get()) n->SetActive(false);
        });
    }
}

void ReferAndEarnView::Start() {
    // Locked until OnCodeChanged sees a code of the right length.
    if (auto* b = confirmReferCodeButton.Get()) b->interactable = false;
    auto on = [](const Handle<Runtime::Button>& button, std::function<void()> fn) {
        if (auto* b = button.Get()) b->onClick.AddListener(std::move(fn));
    };
    on(shareButton, [this] { OnShare(); });
    on(enterReferalButton, [this] { OnEnterCode(); });
    on(enterReferalBackButton, [this] { OnEnterCodeBack(); });
    on(confirmReferCodeButton, [this] { OnConfirm(); });
    on(backButton, [this] {
        if (hidePanel) hidePanel();
    });
    on(rafLoginBackButton, [this] {
        PanelAnimation::Pop(&node(), 0);
        PanelAnimation::ShowBackdrop(false);
    });
    // No sign-in provider is part of the game: the prompt's buttons say so.
    on(gmailLoginButton, [] { Notices::Show(ServiceNotices::Google); });
    on(facebookLoginButton, [] { Notices::Show(ServiceNotices::Facebook); });
    if (auto* field = rafInputField.Get())
        field->onValueChanged.AddListener([this](const std::string& code) { OnCodeChanged(code); });
}

// The sub-panel follows the sign-in each time the panel opens.
void ReferAndEarnView::OnEnable() {
    Write(rafCode, GameConstants::Current().referralCode.empty() ? NoCodeYet : GameConstants::Current().referralCode);
    const bool guest = GameConstants::Current().loginState == LoginState::Guest;
    Show(rafLoginPanel, guest);
    Show(rafPanel, !guest);
    // The entry panel is closed on each opening, even if it was left open the last time.
    Show(enterRAFPanel, false);
}

void ReferAndEarnView::OnCodeChanged(const std::string& code) {
    const std::size_t length = Characters(code);
    // An empty field shows no error, since nothing has been typed yet, but the button stays locked
    // for it all the same.
    Write(rafError, length == CodeLength || length == 0 ? "" : WrongLength);
    if (auto* b = confirmReferCodeButton.Get()) b->interactable = length == CodeLength;
}

void ReferAndEarnView::OnEnterCode() {
    Show(rafPanel, false);
    Show(enterRAFPanel, true);
    if (auto* field = rafInputField.Get()) field->SetText("");
    Write(rafError, "");
}

void ReferAndEarnView::OnEnterCodeBack() {
    Show(enterRAFPanel, false);
    Show(rafPanel, true);
}

void ReferAndEarnView::OnConfirm() {
    auto* field = rafInputField.Get();
    // The length is checked again here, so sending does not depend on the button's state alone.
    // While an answer is awaited, further presses do nothing.
    if (!field || Characters(field->GetText()) != CodeLength || sending_) return;
    sending_ = true;
    Handle<ReferAndEarnView> self(this);
    std::make_shared<RAFAPI>()->OnReferAFriend(
        *this,
        [self](BackendReply<RAFModel> answer) {
            if (auto* view = self.Get()) view->OnReferralReply(std::move(answer.record));
        },
        field->GetText());
}

void ReferAndEarnView::OnReferralReply(std::shared_ptr<RAFModel> reply) {
    // Cleared before any of the early returns, so that the player can try again after a failure.
    sending_ = false;
    if (!reply) {
        ErrorPopupPanelView::Show("The code could not be sent. Try again.", RefusedTitle);
        return;
    }
    if (reply->response_code == 803) {
        LogoutUserPanelView::Show(reply->message.value_or(""));
        return;
    }
    if (reply->response_code != 200) {
        ErrorPopupPanelView::Show(reply->message.value_or(""), RefusedTitle);
        return;
    }
    // Without a template or a place for it, the confirmation is skipped, but the coins are still
    // updated below.
    if (inviteCodeSubmitted && inviteCodeContent) {
        auto confirmation = inviteCodeSubmitted();
        // The view is looked up before the node is moved into the content, because confirmation is
        // empty afterwards. The pointer stays good as the node lives on under its new parent.
        InviteCodePanelView* view = confirmation->GetComponent<InviteCodePanelView>();
        Node& added = inviteCodeContent->AddChild(std::move(confirmation));
        added.SetActive(true);
        if (view) view->renderCoins(reply->message.value_or(""));
    }
    // The new total is stored before the home screen is told to update its coins. The field is
    // emptied only on success, so a refused code stays there to be corrected.
    GameConstants::Current().totalCoins = reply->updatedCoins;
    if (auto* field = rafInputField.Get()) field->SetText("");
    if (auto* home = UIManagerHomeScreen::Instance.Get()) home->UpdateToalCoins();
}

// Without a code (the profile has not arrived) the invitation says nothing about one.
void ReferAndEarnView::OnShare() {
    const std::string& code = GameConstants::Current().referralCode;
    Runtime::Platform::Share().ShareText("Share Via", subject, subject + (code.empty() ? bodyWithoutCode : body + code));
}

}  // namespace Com::Zorvani::Pavrelo
