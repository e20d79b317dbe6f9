/*
 * Turns sign-in, version and profile calls into requests to fixed paths under the API root. Each
 * constructor gives the shared EndpointRequest base its service type and model name; each public
 * method then builds the URL and form and passes them to the inherited Get or Post with the
 * caller's action. The reply handling belongs to that base.
 */
#include "backend/endpoints/AccountEndpoints.h"

namespace Com::Zorvani::Pavrelo {

// A read that yields no record and one that throws both return nullopt, but only the thrown format
// error is logged.
std::optional<UserProfileData> UserProfileData::CreateFromJSON(const std::string& jsonString) {
    try {
        if (auto read = ReadRecord<UserProfileData>(jsonString, KeyMatch::Exact)) return *read;
    } catch (const RecordFormatError& e) {
        Runtime::Log::Error(std::string("UserProfileData :: CreateFromJSON :: ") + e.what());
    }
    return std::nullopt;
}

UserLoginAPI::UserLoginAPI()
    : EndpointRequest(WebServiceType::WS_USER_LOGIN, "UserLoginModel"),
      GUEST_URL("api/auth/guest"),
      GMAIL_URL("api/auth/gmail"),
      FACEBOOK_URL("api/auth/fb") {}

void UserLoginAPI::FetchUserLoginInfo(Runtime::Behaviour& currentBehaviour, const std::string& accessToken,
                                      Action onSuccessAction, USER userBase, const std::string& userId) {
    userBase_ = userBase;
    // GUEST is the fallback: a value other than GMAIL or FACEBOK also goes to the guest path.
    const std::string& path = userBase == USER::GMAIL ? GMAIL_URL : userBase == USER::FACEBOK ? FACEBOOK_URL : GUEST_URL;
    OrderedForm form;
    if (!accessToken.empty()) form.Add("idToken", accessToken);
    if (!userId.empty()) form.Add("userId", userId);
    Post(currentBehaviour, std::move(onSuccessAction), Url(path), std::move(form));
}

AppUpgardeAPI::AppUpgardeAPI()
    : EndpointRequest(WebServiceType::WS_APP_UPGRADE, "AppUpgradeModel"), BASE_URL("api/profile/getLatestConfiguration") {}

void AppUpgardeAPI::GetAppUpgardeInfo(Runtime::Behaviour& currentBehaviour, Action onSuccessAction) {
    Get(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL));
}

UserProfileAPI::UserProfileAPI()
    : EndpointRequest(WebServiceType::WS_USER_PROFILE, "UserProfileModel"), BASE_URL("api/profile/fetch") {}

void UserProfileAPI::GetUserProfileInfo(Runtime::Behaviour& currentBehaviour, Action onSuccessAction) {
    Get(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL));
}

UserProfileUpdateAPI::UserProfileUpdateAPI()
    : EndpointRequest(WebServiceType::WS_UPDATE_USER_PROFILE, "UserProfileUpdateModel"), BASE_URL("api/profile/update") {}

void UserProfileUpdateAPI::UpdateUserProfileInfo(Runtime::Behaviour& currentBehaviour, Action onSuccessAction,
                                                 const UserProfileData& userProfileData) {
    // A profile with only name "Ann" set posts name=Ann and userXp=0. The caller must therefore
    // fill in userXp even when editing just the name or photo.
    OrderedForm form;
    if (!userProfileData.name.empty()) form.Add("name", userProfileData.name);
    if (!userProfileData.photo.empty()) form.Add("photo", userProfileData.photo);
    form.Add("userXp", std::to_string(userProfileData.userXp));
    Post(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL), std::move(form));
}

}  // namespace Com::Zorvani::Pavrelo
