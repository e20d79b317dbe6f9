#include "account/LoginManager.h"

#include <vector>

#include "account/GmailLoginHandler.h"
#include "account/SessionTokens.h"
#include "backend/DeploymentSettings.h"
#include "backend/endpoints/AccountEndpoints.h"
#include "engine/GameConstants.h"
#include "runtime/core/DeviceState.h"
#include "ui/Notices.h"
#include "ui/ServiceNotices.h"
#include "runtime/core/Node.h"
#include "runtime/core/Wiring.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/LogoutUserPanelView.h"
#include "ui/ProgressLoading.h"

namespace Com::Zorvani::Pavrelo {

namespace {

void LoadScene(const char* name) { Runtime::World::Current().LoadScene(name); }

}  // namespace

Runtime::Handle<LoginManager>& LoginManager::instance() {
    static Runtime::DeviceValue<Runtime::Handle<LoginManager>> current;
    return current;
}

void LoginManager::Awake() {
    Runtime::RequireWired(*this, {LUDO_FIELD(GoogleSignInBTN), LUDO_FIELD(FaceBookSignInBTN), LUDO_FIELD(GuestSignInBTN),
                                  LUDO_FIELD(handler)});
    GameConstants::Current().gameClientType = GameClientType::Zorvani;
    webClientId = DeploymentSettings::Current().googleWebClientId;
    instance() = Runtime::Handle<LoginManager>(this);
}

// The lambda captures `this`, so it is registered only while enabled. LogoutUserPanelView also
// counts these listeners to learn whether a sign-in screen is active.
void LoginManager::OnEnable() { logOutListener_ = socialLogOut().AddListener([this] { LogOutUser(); }); }

void LoginManager::OnDisable() {
    socialLogOut().RemoveListener(logOutListener_);
    logOutListener_ = 0;
}

void LoginManager::Start() {
    GameConstants::Current().loginState = LoginState::None;
    CheckJwtState();
    // Every call already arrives on the device's own thread: no dispatcher to prepare.
    if (Runtime::World::Current().ActiveSceneName() == "Login")
        if (auto* guest = GuestSignInBTN.Get()) guest->onClick.AddListener([this] { GuestLogin(); });
    if (auto* google = GoogleSignInBTN.Get()) google->onClick.AddListener([this] { OnSignIn(); });
    if (auto* facebook = FaceBookSignInBTN.Get()) facebook->onClick.AddListener([this] { FbLogin(); });
}

void LoginManager::CheckJwtState() {
    // The host signs the player in while its message is held; the stored sign-in is for
    // runs without one.
    if (GameConstants::Current().hostMessageHeld) return;
    const std::pair<const char*, LoginState> order[] = {
        {SessionTokens::Facebook, LoginState::Facebook},
        {SessionTokens::Guest, LoginState::Guest},
        {SessionTokens::Gmail, LoginState::Gmail},
    };
    for (const auto& [key, state] : order) {
        std::string token = SessionTokens::Get(key);
        if (token.empty()) continue;
        GameConstants::Current().jwtToken = std::move(token);
        GameConstants::Current().loginState = state;
        return;
    }
}

void LoginManager::GuestLogin() {
    if (auto* sound = clickSound.Get()) sound->PlayOneShot("ButtonClick");
    if (!GameConstants::Current().jwtToken.empty()) {
        LoadScene("HomeScene");
        return;
    }
    OnGuestUserLogin();
}

void LoginManager::OnGuestUserLogin() {
    if (signingIn_) return;  // one sign-in at a time
    signingIn_ = true;
    std::make_shared<UserLoginAPI>()->FetchUserLoginInfo(
        *this, "",
        [this](UserLoginAPI::Reply reply) {
            // A page of a server in trouble rather than a reply: said as such.
            if (reply.outcome == CallOutcome::Unreadable) {
                signingIn_ = false;
                return GuestLoginFailed(kUnreadable);
            }
            OnUserLoginResponse(std::move(reply.record));
        },
        UserLoginAPI::USER::GUEST, "");
    ProgressLoading::Show();
}

void LoginManager::OnUserLoginResponse(std::shared_ptr<UserLoginModel> response) {
    signingIn_ = false;
    if (!response) return GuestLoginFailed(kNoAnswer);
    if (!response->status) {
        const std::string message = response->message.value_or("");
        return GuestLoginFailed(message.empty() ? kRefused : message);
    }
    const std::string jwt = response->jwt.value_or("");
    if (jwt.empty()) return GuestLoginFailed(kRefused);  // a success without a token signs nobody in
    const std::string bearer = "Bearer " + jwt;
    SessionTokens::Set(SessionTokens::Guest, bearer);
    GameConstants::Current().jwtToken = bearer;
    LoadScene("HomeScene");
    ProgressLoading::Hide();
    GameConstants::Current().loginState = LoginState::Guest;
    GameConstants::Current().joiningBonus = response->numOfCoins.value_or("");
}

// The player can try again at once: the busy overlay goes, the pop-up says why.
void LoginManager::GuestLoginFailed(const std::string& why) {
    ProgressLoading::Hide();
    ErrorPopupPanelView::Show(why, GameConstants::InvalidLogin);
}

void LoginManager::SignInWithGoogle() { OnSignIn(); }

void LoginManager::OnSignIn() {
    Runtime::Log::Info("start::in Google Sign in");
    if (auto* google = handler.Get()) google->node().SetActive(true);
    Notices::Show(ServiceNotices::Google);  // no sign-in provider is part of the game
}

void LoginManager::SignOutFromGoogle() { OnSignOut(); }

void LoginManager::OnSignOut() {
    if (GameConstants::Current().loginState != LoginState::Gmail) return;
    SessionTokens::Set(SessionTokens::Gmail, "");
    GameConstants::Current().jwtToken = "";
    LoadScene("Login");
}

void LoginManager::LogOutUser() {
    if (GameConstants::Current().loginState == LoginState::Gmail) OnSignOut();
}

void LoginManager::SetGmailAccount(LoginState loginState) {
    const std::string idToken = handler ? handler->accessToken : std::string();
    const std::string userId = loginState == LoginState::Guest ? GameConstants::Current().playerID : std::string();
    std::make_shared<UserLoginAPI>()->FetchUserLoginInfo(
        *this, idToken, [this](UserLoginAPI::Reply reply) { OnGmailLoginResponse(std::move(reply.record)); },
        UserLoginAPI::USER::GMAIL, userId);
}

void LoginManager::OnGmailLoginResponse(std::shared_ptr<UserLoginModel> response) {
    if (!response) return;
    const std::string message = response->message.value_or("");
    if (response->response_code == 803) return LogoutUserPanelView::Show(message);
    if (response->response_code != 200) return ErrorPopupPanelView::Show(message, "InValid ");
    const std::string jwt = response->jwt.value_or("");
    if (jwt.empty()) return ErrorPopupPanelView::Show(kRefused, "InValid ");
    const std::string bearer = "Bearer " + jwt;
    SessionTokens::Set(SessionTokens::Gmail, bearer);
    SessionTokens::Set(SessionTokens::Facebook, "");
    SessionTokens::Set(SessionTokens::Guest, "");
    GameConstants::Current().jwtToken = bearer;
    GameConstants::Current().isPrevLogin = response->isPreviousLogin.value_or("");
    GameConstants::Current().joiningBonus = response->numOfCoins.value_or("");
    LoadScene("HomeScene");
    ProgressLoading::Hide();
    GameConstants::Current().loginState = LoginState::Gmail;
}

// No Facebook sign-in provider is part of the game: the permission lists are all there is.
void LoginManager::FbLogin() {
    const std::vector<std::string> permissions = {"public_profile", "email"};
    (void)permissions;
    Notices::Show(ServiceNotices::Facebook);
}

void LoginManager::FbLoginWithJwtToken() {
    const std::vector<std::string> permissions = {"public_profile"};
    (void)permissions;
}

void LoginManager::LogOutFromFacebook() {}

// Only logs; the token and the login state stay as they are.
void LoginManager::SetFacebookAccount() { Runtime::Log::Info("SetFacebookAccount"); }

void LoginManager::OnDisconnect() {}

}  // namespace Com::Zorvani::Pavrelo
