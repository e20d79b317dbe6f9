/*
 * Loads the player's profile, spreads it over the shared constants and the home labels, and falls
 * back to the stored copy when no reply comes. Start sends the request; the reply handler sorts by
 * response code, and a success with data is applied, stored and remembered as shown. Name and
 * avatar edits go out through a second request, whose answer updates the same labels. Coin changes
 * made elsewhere arrive through onScoreUpdate. The remaining handlers only switch the friends-mode
 * panels.
 */
#include "home/UIManagerHomeScreen.h"

#include <algorithm>
#include <cctype>

#include "account/StoredProfile.h"
#include "engine/GameConstants.h"
#include "home/HomeScript.h"
#include "home/UserProfile.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Wiring.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/SettingsStore.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/LogoutUserPanelView.h"
#include "ui/PanelAnimation.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Handle;

namespace {

// An unset label is skipped, so the same profile can be written to a scene that has only some of
// them.
void Write(Handle<Runtime::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

void Show(Handle<Runtime::Node>& node, bool shown) {
    if (auto* n = node.Get()) n->SetActive(shown);
}

bool Shown(const Handle<Runtime::Node>& node) { return node && node->ActiveSelf(); }

std::string Lower(std::string s) {
    // std::tolower is undefined for negative values, so each byte goes in as unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// For "  Ann " the first kept index is 2 and the last is 4, so substr(2, 3) gives "Ann". Text of
// nothing but blanks gives an empty string.
std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

// Created on the first call, so sender and listener share one event whichever of them comes first.
Runtime::Event<>& UIManagerHomeScreen::onScoreUpdate() {
    static Runtime::DeviceValue<Runtime::Event<>> notification;
    return notification;
}

// Tells an avatar number from any other photo text: "7" gives 7 and "10" gives 10, while "", "0",
// "11" and "a1" give nothing. The length and digit checks come first so that std::stoi gets one or
// two digits and can neither throw nor overflow.
std::optional<int> UIManagerHomeScreen::AvatarNumberOf(const std::string& photo) {
    if (photo.empty() || photo.size() > 2) return std::nullopt;
    if (!std::all_of(photo.begin(), photo.end(), [](unsigned char c) { return std::isdigit(c); })) return std::nullopt;
    const int n = std::stoi(photo);
    if (n < 1 || n > 10) return std::nullopt;
    return n;
}

void UIManagerHomeScreen::Awake() {
    Instance = Handle<UIManagerHomeScreen>(this);
    Runtime::RequireWired(*this, {LUDO_FIELD(Username_Homescreen_Text), LUDO_FIELD(Coins_Homescreen_Text),
                                  LUDO_FIELD(Gamercash_Homescreen_Text), LUDO_FIELD(player_image_Homescreen),
                                  LUDO_FIELD(BlackPanel), LUDO_FIELD(BlockUserPanel), LUDO_FIELD(loginBonusPanel)});
}

void UIManagerHomeScreen::OnEnable() {
    // A non-zero id means the listener is already in place, so enabling the screen again does not
    // add a second one. It is removed only in OnDestroy, so a disabled screen still keeps its coin
    // label current.
    if (scoreListener_) return;
    Handle<UIManagerHomeScreen> self(this);
    scoreListener_ = onScoreUpdate().AddListener([self] {
        if (auto* home = self.Get()) Write(home->Coins_Homescreen_Text, std::to_string(GameConstants::Current().totalCoins));
    });
}

// A screen that is gone never hears the notification again.
void UIManagerHomeScreen::OnDestroy() {
    if (scoreListener_) onScoreUpdate().RemoveListener(scoreListener_);
    scoreListener_ = 0;
}

void UIManagerHomeScreen::Start() {
    // Tapping the offline notice asks for the profile again; any reply then hides the notice.
    if (auto* notice = OfflineNotice.Get())
        if (auto* button = notice->GetComponent<Runtime::Button>()) button->onClick.AddListener([this] { GetUserProfile(); });
    GetUserProfile();
    EvaluateLoginBonus();
}

void UIManagerHomeScreen::ShowOffline(bool offline) { Show(OfflineNotice, offline); }

// Uses isPrevLogin as a one-time flag: "false", in any letter case, opens the bonus panel, and the
// text then becomes "true" so that a second call opens nothing. An empty text or a sign-in other
// than Gmail or Facebook leaves it untouched.
void UIManagerHomeScreen::EvaluateLoginBonus() {
    const bool social = GameConstants::Current().loginState == LoginState::Gmail || GameConstants::Current().loginState == LoginState::Facebook;
    if (!social || GameConstants::Current().isPrevLogin.empty()) return;
    if (Lower(GameConstants::Current().isPrevLogin) == "false") Show(loginBonusPanel, true);
    GameConstants::Current().isPrevLogin = "true";
}

void UIManagerHomeScreen::GetUserProfile() {
    auto api = std::make_shared<UserProfileAPI>();
    Handle<UIManagerHomeScreen> self(this);
    api->GetUserProfileInfo(*this, [self](BackendReply<UserProfileModel> profile) {
        if (auto* home = self.Get()) home->UserProfileResponse(std::move(profile.record));
    });
}

void UIManagerHomeScreen::UserProfileResponse(std::shared_ptr<UserProfileModel> profile) {
    // No record at all (no reply, a time-out, an answer that is no profile): the backend is
    // away. The screen shows what it last had from it (the host's own sign-in keeps none), and says so.
    if (!profile) {
        Runtime::Log::Error("UIManagerHomeScreen :: UserProfileResponse :: no reply");
        // Once a backend profile has been shown, the stored copy is not read again, so a later
        // failed request leaves the figures on screen alone.
        if (!GameConstants::Current().hostMessageHeld && !shownFromBackend_)
            if (auto kept = StoredProfile::Read()) ApplyProfile(*kept);
        ShowOffline(true);
        return;
    }
    // Any record, even one with an error code, proves the backend answered, so the notice goes
    // before the code is looked at.
    ShowOffline(false);
    const std::string message = profile->message.value_or("");
    if (profile->response_code == 805) {
        Show(BlackPanel, true);
        PanelAnimation::Pop(BlockUserPanel.Get(), 1);
        return;
    }
    if (profile->response_code == 803) {
        LogoutUserPanelView::Show(message);
        return;
    }
    if (profile->response_code != 200) {
        ErrorPopupPanelView::Show(message, GameConstants::InvalidProfile);
        return;
    }
    // Returns before anything is applied or stored, so the earlier profile stays on screen and in
    // the store.
    if (!profile->data) {
        Runtime::Log::Error("UIManagerHomeScreen :: UserProfileResponse :: a success without a profile");
        return;
    }
    ApplyProfile(*profile->data);
    StoredProfile::Keep(*profile->data);
    // Set here and not in ApplyProfile, which also runs for the stored copy and must not count
    // that as a backend answer.
    shownFromBackend_ = true;
}

// Serves both the backend's reply and the stored copy. The numbers replace whatever was there, and
// a missing id empties playerID, but the name and referral code are taken only when they are not
// empty, so a partial record keeps the earlier ones.
void UIManagerHomeScreen::ApplyProfile(const UserProfileModelData& data) {
    GameConstants::Current().playerID = data._id.value_or("");
    GameConstants::Current().UserXP = data.userXp;
    GameConstants::Current().totalCoins = data.numOfCoins;
    Write(Coins_Homescreen_Text, std::to_string(data.numOfCoins));
    Write(Coins_Text, std::to_string(data.numOfCoins));
    GameConstants::Current().gamerCash = data.gamerCash;
    Write(Gamercash_Homescreen_Text, std::to_string(data.gamerCash));
    Write(GamerCash_Text, std::to_string(data.gamerCash));
    Write(Wins_Text, std::to_string(data.totalWins));
    Write(Loses_Text, std::to_string(data.totalLosses));
    Write(OpponentsCaptured_Text, std::to_string(data.totalOpponentCaptured));
    if (data.name && !data.name->empty()) {
        Write(Username_Text, *data.name);
        Write(Username_Homescreen_Text, *data.name);
        GameConstants::Current().playerName = *data.name;
    }
    Write(GiftAdsLeft_Txt, std::to_string(data.adsLeft));
    if (data.referralCode && !data.referralCode->empty()) GameConstants::Current().referralCode = *data.referralCode;
    const std::string photo = data.photo.value_or("");
    // The limit of two characters matches AvatarNumberOf. A photo "7" sets AvatarNumber to 7 and
    // shows "Avatars/Avatar_7"; a guest gets an avatar whatever the text is. For other sign-ins a
    // longer photo leaves the avatar and the picture as they are.
    if (GameConstants::Current().loginState == LoginState::Guest || photo.size() < 3) {
        // A photo that is no avatar number shows the default avatar.
        const int avatar = AvatarNumberOf(photo).value_or(1);
        GameConstants::Current().AvatarNumber = avatar;
        SetAvatar(std::to_string(avatar));
    }
}

void UIManagerHomeScreen::SetAvatar(const std::string& photo) {
    if (!AvatarNumberOf(photo)) return;
    if (auto* image = player_image_Homescreen.Get()) image->SetSprite("Avatars/Avatar_" + photo);
}

// Copies both shared balances to the home labels, whereas the onScoreUpdate listener rewrites only
// the coins.
void UIManagerHomeScreen::UpdateToalCoins() {
    Write(Coins_Homescreen_Text, std::to_string(GameConstants::Current().totalCoins));
    Write(Gamercash_Homescreen_Text, std::to_string(GameConstants::Current().gamerCash));
}

void UIManagerHomeScreen::HomeScreenApplicationQuit() { Runtime::World::Current().quitRequested = true; }

// --- profile editing ---------------------------------------------------------------------

void UIManagerHomeScreen::OnAvatarContinueButtonClicked() {
    UserProfile* profile = UserProfile::UP.Get();
    const bool avatarChosen = profile && profile->SelectedImage;
    // The profile panel's own name field comes first; the home screen's field is used when there
    // is no such panel or it has no field.
    Runtime::InputField* editor = profile && profile->EditedName ? profile->EditedName.Get() : playerNameInputField.Get();
    const std::string edited = editor ? Trimmed(editor->GetText()) : "";
    // With no avatar chosen and a blank name nothing is sent, yet the editing controls below still
    // close.
    if (avatarChosen || !edited.empty()) {
        // The pending edit lives until a successful reply resets it, so after a failed update the
        // next one starts from the fields already filled.
        if (!userProfileData) userProfileData = std::make_unique<UserProfileData>();
        if (avatarChosen) {
            userProfileData->photo = std::to_string(GameConstants::Current().AvatarNumber);
            if (!edited.empty()) userProfileData->name = edited;
        } else {
            userProfileData->name = playerNameInputField ? Trimmed(playerNameInputField->GetText()) : "";
        }
        GameConstants::Current().UserPhoto = nullptr;  // the picture comes from the avatar again
        auto api = std::make_shared<UserProfileUpdateAPI>();
        Handle<UIManagerHomeScreen> self(this);
        api->UpdateUserProfileInfo(
            *this,
            [self](BackendReply<UserProfileUpdateModel> answer) {
                if (auto* home = self.Get()) home->OnUserProfileUpdateResponse(std::move(answer.record));
            },
            *userProfileData);
    }
    // Runs without waiting for the reply: the label returns with its old name, and
    // OnUserProfileUpdateResponse writes the new one.
    if (auto* label = playerNameText.Get()) label->node().SetActive(true);
    if (auto* field = playerNameInputField.Get()) field->node().SetActive(false);
    Show(avatarBottomBase, false);
}

// The name and avatar shown afterwards come from the server's answer, not from what was typed.
// Each failure returns early and so keeps userProfileData for another attempt.
void UIManagerHomeScreen::OnUserProfileUpdateResponse(std::shared_ptr<UserProfileUpdateModel> reply) {
    if (!reply) {
        Runtime::Log::Error("UIManagerHomeScreen :: OnUserProfileUpdateResponse :: no reply");
        return;
    }
    if (reply->response_code == 803) {
        LogoutUserPanelView::Show(reply->message.value_or(""));
        return;
    }
    if (reply->response_code != 200) {
        ErrorPopupPanelView::Show(reply->message.value_or(""), GameConstants::InvalidProfile);
        return;
    }
    if (reply->data) {
        if (reply->data->name && !reply->data->name->empty()) {
            Write(Username_Homescreen_Text, *reply->data->name);
            Write(playerNameText, *reply->data->name);
            GameConstants::Current().playerName = *reply->data->name;
        }
        const std::string photo = reply->data->photo.value_or("");
        SetAvatar(photo);
        // The stored avatar follows, so the next start shows it before the profile arrives.
        if (auto avatar = AvatarNumberOf(photo)) {
            GameConstants::Current().AvatarNumber = *avatar;
            Runtime::SettingsStore::Device().SetInt("Avatar", *avatar);
        }
    }
    userProfileData.reset();
}

// Swaps the name label for the input field, filled with the current name;
// OnAvatarContinueButtonClicked swaps them back.
void UIManagerHomeScreen::OnEditUserName() {
    if (auto* label = playerNameText.Get()) label->node().SetActive(false);
    if (auto* field = playerNameInputField.Get()) {
        field->node().SetActive(true);
        field->SetText(GameConstants::Current().playerName);
        field->Focus();
    }
}

// Shows and stores the choice on the device at once; the backend hears of it only when
// OnAvatarContinueButtonClicked sends the update.
void UIManagerHomeScreen::AvatarOnClick(const std::string& selectedButtonName) {
    auto& store = Runtime::SettingsStore::Device();
    // Drops the leading character, so "A7" gives "7". A one-character name gives an empty text,
    // which AvatarNumberOf refuses, but an empty name has to be caught here because substr(1)
    // would throw.
    const std::string number = selectedButtonName.empty() ? "" : selectedButtonName.substr(1);
    if (auto n = AvatarNumberOf(number)) {
        const std::string path = AvatarPath(*n);
        for (Handle<Runtime::Image>* image : {&player_image_Homescreen, &player_image, &PlayerImage_quickPlay,
                                              &PlayerImage_PlayWithFriends})
            if (auto* i = image->Get()) i->SetSprite(path);
        store.SetInt("Avatar", *n);
        GameConstants::Current().AvatarNumber = *n;
    }
    store.Save();
}

// --- friends-mode navigation ---------------------------------------------------------------

void UIManagerHomeScreen::CreateButton_PlayWithfriends() {
    Show(JoinButton_PlayWithFriendMode, false);
    Show(PrivateRoomCodeBase_PlayWithFriendMode, false);
    Show(SelectLobbyBase_PlayWithFriendMode, true);
}

void UIManagerHomeScreen::JoinButton_Top_PlayWithFriendsMode() {
    Show(JoinButton_PlayWithFriendMode, true);
    Show(PrivateRoomCodeBase_PlayWithFriendMode, true);
    Show(SelectLobbyBase_PlayWithFriendMode, false);
}

void UIManagerHomeScreen::JoinButton_PlayWithFriendMode_OnClick() {
    Show(PlayWithFriendsOnlineModePanel, false);
    Show(PlayWithFriendsWaitingPanel, true);
}

void UIManagerHomeScreen::NextButton_PlayWithFriends_OnClick() { Show(PlayWithFriendsWaitingPanel, true); }

// Goes back one step, judged by which button is active. From the join side it returns to the lobby
// choice and shows the next button, so a second press finds the join button hidden and closes the
// whole panel. With neither button active it does nothing.
void UIManagerHomeScreen::BackButton_PlayWithFriendMode() {
    if (Shown(JoinButton_PlayWithFriendMode)) {
        Show(SelectLobbyBase_PlayWithFriendMode, true);
        Show(NextButton_PlayWithFriendMode, true);
        Show(PrivateRoomCodeBase_PlayWithFriendMode, false);
        Show(JoinButton_PlayWithFriendMode, false);
    } else if (Shown(NextButton_PlayWithFriendMode)) {
        Show(PlayWithFriendsOnlineModePanel, false);
    }
}

}  // namespace Com::Zorvani::Pavrelo
