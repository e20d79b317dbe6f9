/*
 * Runs the profile panel: it shows the player's picture, name and totals, offers ten avatars, and
 * fetches the transaction history. A tap in the chooser travels from an item's toggle through
 * AvatarScript, which leaves the sprite in UserProfile::SelectedImage and the number in
 * GameConstants. OnContinue then has the home screen commit the edit and repaints this panel from
 * the values it read beforehand. AvatarScript reaches the panel through UP, so a sprite is kept
 * only once Awake has set that handle.
 */
#include "home/UserProfile.h"

#include "account/LoginManager.h"
#include "account/SessionTokens.h"
#include "backend/endpoints/RewardEndpoints.h"
#include "engine/GameConstants.h"
#include "home/HomeScript.h"
#include "ui/Notices.h"
#include "ui/ServiceNotices.h"
#include "home/UIManagerHomeScreen.h"
#include "runtime/core/Wiring.h"
#include "runtime/platform/Log.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/LogoutUserPanelView.h"
#include "ui/PanelAnimation.h"
#include "ui/ProgressLoading.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Handle;

namespace {
// An unset button is passed over, so the optional ones need no check where they are wired.
void Listen(Handle<Runtime::Button>& button, std::function<void()> fn) {
    if (auto* b = button.Get()) b->onClick.AddListener(std::move(fn));
}
}  // namespace

void UserProfile::Awake() {
    UP = Handle<UserProfile>(this);
    Runtime::RequireWired(*this, {LUDO_FIELD(AvatarEditPanel), LUDO_FIELD(avatarContent), LUDO_FIELD(avatarItem),
                                  LUDO_FIELD(PlayerGameImg), LUDO_FIELD(Edit_Btn), LUDO_FIELD(Continue_Btn),
                                  LUDO_FIELD(Back_Btn), LUDO_FIELD(Transaction_Btn), LUDO_FIELD(signOutBtn)});
}

void UserProfile::OnEnable() {
    // The picture and the name shown are the current ones each time the panel opens.
    if (auto* picture = PlayerGameImg.Get(); picture && !GameConstants::Current().UserPhoto)
        picture->SetSprite(UIManagerHomeScreen::AvatarPath(GameConstants::Current().AvatarNumber));
    if (auto* name = PlayerStatisticsName.Get(); name && !GameConstants::Current().playerName.empty())
        name->text = GameConstants::Current().playerName;
    // The lambda takes a copy of the handle and resolves it after the quarter second, so a scroll
    // view that no longer resolves by then is skipped.
    Handle<Runtime::ScrollRect> scroll = AvatarScroll;
    Invoke("ScrollToTop", [scroll] {
        if (auto* s = scroll.Get()) s->SetVerticalNormalizedPosition(1);
    }, 0.25f);
    // Each showing starts with no pending edit; otherwise a name or picture left from an earlier
    // one would be painted by the next OnContinue.
    if (auto* edit = AvatarEditPanel.Get()) edit->SetActive(false);
    if (auto* name = EditedName.Get()) name->SetText("");
    SelectedImage = nullptr;
}

void UserProfile::Start() {
    Listen(Edit_Btn, [this] { OnEdit(); });
    Listen(Continue_Btn, [this] { OnContinue(); });
    Listen(Back_Btn, [] {
        if (HomeScript::HS) HomeScript::HS->UserProfileBack();
    });
    Listen(Transaction_Btn, [this] { OnTransaction(); });
    Listen(signOutBtn, [this] { OnSignOut(); });
    Listen(gmailLoginBtn, [] { Notices::Show(ServiceNotices::Google); });
    Listen(fbLoginBtn, [] { Notices::Show(ServiceNotices::Facebook); });
    BuildChooser();
    if (auto* t = totalScoreText.Get()) t->text = std::to_string(GameConstants::Current().totalCoins);
    if (auto* t = gamerCashText.Get()) t->text = std::to_string(GameConstants::Current().gamerCash);
    if (auto* t = XP_txt.Get()) t->text = std::to_string(GameConstants::Current().UserXP);
    // With a Gmail or Facebook login both login buttons and getCoinsText go and sign-out appears.
    // In other states the four nodes are left as they were built.
    if (GameConstants::Current().loginState == LoginState::Gmail || GameConstants::Current().loginState == LoginState::Facebook) {
        if (auto* b = fbLoginBtn.Get()) b->node().SetActive(false);
        if (auto* b = gmailLoginBtn.Get()) b->node().SetActive(false);
        if (auto* t = getCoinsText.Get()) t->SetActive(false);
        if (auto* b = signOutBtn.Get()) b->node().SetActive(true);
    }
}

// Fills the chooser once: content that already has children is left alone, so a second call cannot
// double the avatars.
void UserProfile::BuildChooser() {
    Runtime::Node* content = avatarContent.Get();
    if (!content || content->ChildCount() > 0 || !avatarItem) return;
    const int preselected = GameConstants::Current().AvatarNumber;
    for (int id = 1; id <= 10; ++id) {
        std::unique_ptr<Runtime::Node> made = avatarItem();
        // A prefix character and the number, the form that UIManagerHomeScreen::AvatarOnClick
        // takes.
        made->SetName("A" + std::to_string(id));
        auto* avatar = made->GetComponent<AvatarScript>();
        auto* toggle = made->GetComponent<Runtime::Toggle>();
        auto* picture = made->GetComponent<Runtime::Image>();
        // Ids count from 1 and the list from 0, so avatar 3 takes avatarSprites[2]. When the list
        // is short, the items past its end keep the picture they were made with.
        if (picture && id <= static_cast<int>(avatarSprites.size())) picture->SetSprite(avatarSprites[id - 1]);
        if (toggle) toggle->group = avatarToggleGroup.Get();
        if (avatar) {
            avatar->avatarId = id;
            // AvatarScript::Awake adds its listener only if this handle is set by then, so it is
            // filled in before the item joins the panel.
            avatar->Avatar_Btn = Handle<Runtime::Toggle>(toggle);
        }
        Runtime::Node& item = content->AddChild(std::move(made));
        if (id == preselected) {
            // Shown as the current one, not counted as a choice.
            if (Runtime::Node* mark = item.Child(0)) mark->SetActive(true);
            // The silent setter passes by AvatarScript's listener, which would record a
            // SelectedImage. That is also why the mark is switched on by hand above.
            if (toggle) toggle->SetIsOnWithoutNotify(true);
            if (auto* preview = PlayerStaticsImg.Get(); preview && picture) preview->sprite = picture->sprite;
        }
    }
}

void UserProfile::OnEdit() {
    if (auto* edit = AvatarEditPanel.Get()) edit->SetActive(true);
    // Forgets an earlier tap, so continuing without a new one leaves both pictures unchanged.
    SelectedImage = nullptr;
}

void UserProfile::OnContinue() {
    // Both values are read before the home screen's handler runs, so whatever it does to the field
    // or the choice cannot alter what is painted below.
    const Runtime::Sprite* chosen = SelectedImage;
    const std::string edited = EditedName ? EditedName->GetText() : "";
    if (UIManagerHomeScreen::Instance) UIManagerHomeScreen::Instance->OnAvatarContinueButtonClicked();
    if (chosen) {
        if (auto* i = PlayerGameImg.Get()) i->sprite = chosen;
        if (auto* i = PlayerStaticsImg.Get()) i->sprite = chosen;
    }
    // A name made only of blanks, such as three spaces, leaves both texts alone. Otherwise the
    // name is shown as typed, outer blanks included.
    if (edited.find_first_not_of(" \t\r\n") != std::string::npos) {
        if (auto* t = PlayerStatisticsName.Get()) t->text = edited;
        if (auto* t = PlayerGameName.Get()) t->text = edited;
    }
}

void UserProfile::OnTransaction() {
    ProgressLoading::Show();
    auto api = std::make_shared<TransactionAPI>();
    // The reply arrives later, so the callback holds a handle and resolves it then, instead of
    // keeping a raw pointer to the panel.
    Handle<UserProfile> self(this);
    api->FetchTransHistoryData(
        *this,
        [self](BackendReply<TransactionModel> answer) {
            if (auto* profile = self.Get()) profile->OnTransactionResponse(std::move(answer.record));
        },
        "all", 0, 20);
}

// A missing record is only logged, 803 shows the logout panel, 200 draws the list and pops its
// panel, and other codes open the error popup. The loader that OnTransaction showed is hidden
// after all four, so a new branch must not return early.
void UserProfile::OnTransactionResponse(std::shared_ptr<TransactionModel> reply) {
    if (!reply) {
        Runtime::Log::Error("UserProfile :: OnTransactionResponse :: no reply");
    } else if (reply->response_code == 803) {
        LogoutUserPanelView::Show(reply->message.value_or(""));
    } else if (reply->response_code == 200) {
        if (renderTransactions) renderTransactions(reply);
        PanelAnimation::Pop(TransactionPanel.Get(), 1);
    } else {
        ErrorPopupPanelView::Show(reply->message.value_or(""), GameConstants::TransHistory);
    }
    ProgressLoading::Hide();
}

void UserProfile::OnSignOut() {
    auto& signOut = LoginManager::socialLogOut();
    // Without a listener nobody would carry out the sign-out, so the token and the flag stay
    // untouched.
    if (signOut.ListenerCount() == 0) return;
    // Written before the event, so listeners already meet the new value; isSocialLogOut turns true
    // only after Invoke returns.
    SessionTokens::Set(SessionTokens::Guest, "");
    signOut.Invoke();
    GameConstants::Current().isSocialLogOut = true;
}

void AvatarScript::Awake() {
    if (auto* toggle = Avatar_Btn.Get()) {
        // Switching avatars in a group changes two toggles, and both report here. The mark follows
        // either change, but only the one turning on records a choice, so the order of the two
        // reports does not matter.
        toggle->onValueChanged.AddListener([this](bool on) {
            if (Runtime::Node* mark = Mark()) mark->SetActive(on);
            if (!on) return;
            if (UserProfile::UP) {
                auto* picture = node().GetComponent<Runtime::Image>();
                UserProfile::UP->SelectedImage = picture ? picture->sprite : nullptr;
            }
            GameConstants::Current().AvatarNumber = avatarId;
        });
    }
}

// Shown again, the mark follows the toggle, so the current avatar stays marked.
void AvatarScript::OnEnable() {
    if (Runtime::Node* mark = Mark()) mark->SetActive(Avatar_Btn && Avatar_Btn->IsOn());
}

}  // namespace Com::Zorvani::Pavrelo
