#pragma once
// The home screen's data: the header (name, avatar, both balances), the profile panel's
// statistics and name editor, the login bonus, the friends panel's navigation, and the
// score-update notification.
#include <memory>
#include <optional>
#include <string>

#include "backend/endpoints/AccountEndpoints.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Event.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "wirerecords/AccountRecords.h"

namespace Com::Zorvani::Pavrelo {

class UIManagerHomeScreen : public Runtime::Behaviour {
public:
    // The most recently created home screen of this device.
    static inline Runtime::DeviceValue<Runtime::Handle<UIManagerHomeScreen>> Instance;
    // Raised after the coins changed on the backend; each live home screen rewrites its coins.
    static Runtime::Event<>& onScoreUpdate();

    // The avatar number of a profile's `photo`: "1".."10", else none.
    static std::optional<int> AvatarNumberOf(const std::string& photo);
    static std::string AvatarPath(int number) { return "Avatars/Avatar_" + std::to_string(number); }

    void GetUserProfile();
    void UserProfileResponse(std::shared_ptr<UserProfileModel> profile);
    // Shows a profile: the backend's, or the one kept from the last time it answered.
    void ApplyProfile(const UserProfileModelData& data);
    // The header's notice that the backend did not answer and what shows is the last known
    // profile; tapping it asks again.
    void ShowOffline(bool offline);
    // The header image shows avatar `photo` when it is an avatar number; otherwise nothing changes.
    void SetAvatar(const std::string& photo);
    void UpdateToalCoins();
    void OnUserProfileClick() { GetUserProfile(); }
    void HomeScreenApplicationQuit();

    // Profile editing.
    void OnAvatarContinueButtonClicked();
    void OnUserProfileUpdateResponse(std::shared_ptr<UserProfileUpdateModel> reply);
    void OnEditUserName();
    // Applies the avatar whose button is named with one prefix character and its number ("A7").
    void AvatarOnClick(const std::string& selectedButtonName);

    // Friends-mode navigation.
    void PlayWithFriendsButton() { CreateButton_PlayWithfriends(); }
    void CreateButton_PlayWithfriends();
    void JoinButton_Top_PlayWithFriendsMode();
    void JoinButton_PlayWithFriendMode_OnClick();
    void NextButton_PlayWithFriends_OnClick();
    void BackButton_PlayWithFriendMode();

    // The header.
    Runtime::Handle<Runtime::Text> Username_Homescreen_Text;
    Runtime::Handle<Runtime::Text> Coins_Homescreen_Text;
    Runtime::Handle<Runtime::Text> Gamercash_Homescreen_Text;
    Runtime::Handle<Runtime::Image> player_image_Homescreen;
    Runtime::Handle<Runtime::Node> OfflineNotice;  // a button
    // The profile panel.
    Runtime::Handle<Runtime::Text> Username_Text;
    Runtime::Handle<Runtime::Text> Coins_Text;
    Runtime::Handle<Runtime::Text> GamerCash_Text;
    Runtime::Handle<Runtime::Text> Wins_Text;
    Runtime::Handle<Runtime::Text> Loses_Text;
    Runtime::Handle<Runtime::Text> OpponentsCaptured_Text;
    Runtime::Handle<Runtime::Image> player_image;
    Runtime::Handle<Runtime::InputField> playerNameInputField;
    Runtime::Handle<Runtime::Text> playerNameText;
    Runtime::Handle<Runtime::Node> avatarBottomBase;
    Runtime::Handle<Runtime::Text> GiftAdsLeft_Txt;
    Runtime::Handle<Runtime::Node> BlockUserPanel;
    Runtime::Handle<Runtime::Node> BlackPanel;
    Runtime::Handle<Runtime::Node> loginBonusPanel;
    // The friends panel and the player images of the session panels.
    Runtime::Handle<Runtime::Node> PlayWithFriendsOnlineModePanel;
    Runtime::Handle<Runtime::Node> PlayWithFriendsWaitingPanel;
    Runtime::Handle<Runtime::Node> SelectLobbyBase_PlayWithFriendMode;
    Runtime::Handle<Runtime::Node> PrivateRoomCodeBase_PlayWithFriendMode;
    Runtime::Handle<Runtime::Node> JoinButton_PlayWithFriendMode;
    Runtime::Handle<Runtime::Node> NextButton_PlayWithFriendMode;
    Runtime::Handle<Runtime::Image> PlayerImage_quickPlay;
    Runtime::Handle<Runtime::Image> PlayerImage_PlayWithFriends;

    // The pending profile edit: made on the first commit, dropped after a successful reply.
    std::unique_ptr<UserProfileData> userProfileData;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    void EvaluateLoginBonus();
    Runtime::Event<>::Id scoreListener_ = 0;
    bool shownFromBackend_ = false;  // a fresher profile than the kept one is on screen
};

}  // namespace Com::Zorvani::Pavrelo
