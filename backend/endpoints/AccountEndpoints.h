#pragma once
// Sign-in, version check and profile endpoints.
#include <optional>
#include <string>

#include "backend/frame/EndpointRequest.h"
#include "wirerecords/AccountRecords.h"

namespace Com::Zorvani::Pavrelo {

// The profile edit the profile screen sends; only name, photo and userXp travel.
struct UserProfileData {
    std::string userName;
    std::string jwt;
    std::string photo;  // an avatar number or a picture URL
    int userXp = 0;
    std::string name;

    // Read with the same field names (exact keys); empty when the text does not fit.
    static std::optional<UserProfileData> CreateFromJSON(const std::string& jsonString);
};

class UserLoginAPI : public EndpointRequest<UserLoginModel> {
public:
    enum class USER { GUEST = 0, GMAIL = 1, FACEBOK = 2 };
    UserLoginAPI();
    // Empty accessToken and userId are left out: a guest sign-in posts an empty form.
    void FetchUserLoginInfo(Runtime::Behaviour& currentBehaviour, const std::string& accessToken,
                            Action onSuccessAction, USER userBase, const std::string& userId);

private:
    std::string GUEST_URL, GMAIL_URL, FACEBOOK_URL;
    USER userBase_ = USER::GUEST;
};

class AppUpgardeAPI : public EndpointRequest<AppUpgradeModel> {
public:
    AppUpgardeAPI();
    void GetAppUpgardeInfo(Runtime::Behaviour& currentBehaviour, Action onSuccessAction);

private:
    std::string BASE_URL;
};

class UserProfileAPI : public EndpointRequest<UserProfileModel> {
public:
    UserProfileAPI();
    void GetUserProfileInfo(Runtime::Behaviour& currentBehaviour, Action onSuccessAction);

private:
    std::string BASE_URL;
};

class UserProfileUpdateAPI : public EndpointRequest<UserProfileUpdateModel> {
public:
    UserProfileUpdateAPI();
    // "name" and "photo" only when not empty; "userXp" always.
    void UpdateUserProfileInfo(Runtime::Behaviour& currentBehaviour, Action onSuccessAction,
                               const UserProfileData& userProfileData);

private:
    std::string BASE_URL;
};

}  // namespace Com::Zorvani::Pavrelo

LUDO_RECORD(Com::Zorvani::Pavrelo::UserProfileData, userName, jwt, photo, userXp, name)
