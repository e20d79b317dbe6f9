#pragma once
#include <memory>
#include <string>

#include "runtime/core/DeviceState.h"
#include "wirerecords/AccountRecords.h"
#include "engine/GameEnums.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Event.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Effects.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

class GmailLoginHandler;

// The sign-in screen object: restores a stored sign-in when it starts, signs the player in
// as a guest, and holds the Google and Facebook buttons, for which no sign-in provider is
// part of the game. While active it listens to socialLogOut, so the session-expired panel
// can tell that a sign-in screen is there.
class LoginManager : public Runtime::Behaviour {
public:
    // The most recently created one.
    static Runtime::Handle<LoginManager>& instance();
    // Device-scoped; every active LoginManager is registered with its LogOutUser.
    static Runtime::Event<>& socialLogOut() {
        static Runtime::DeviceValue<Runtime::Event<>> notification;
        return notification;
    }

    // The first non-empty of "Facebook_jwt", "Guest_jwt", "Gmail_jwt" becomes the session's
    // token and login state; with none, the token in memory stays. While a host message is
    // held its token stays the session's and nothing is restored.
    static void CheckJwtState();

    void GuestLogin();
    void SignInWithGoogle();
    void SignOutFromGoogle();
    // The backend exchange of a Google identity token; no control starts it.
    void SetGmailAccount(LoginState loginState);
    void FbLogin();
    void FbLoginWithJwtToken();
    void LogOutFromFacebook();
    void SetFacebookAccount();
    void OnDisconnect();
    void LogOutUser();

    void OnUserLoginResponse(std::shared_ptr<UserLoginModel> response);
    void OnGmailLoginResponse(std::shared_ptr<UserLoginModel> response);

    Runtime::Handle<Runtime::Button> GoogleSignInBTN;
    Runtime::Handle<Runtime::Button> FaceBookSignInBTN;
    Runtime::Handle<Runtime::Button> GuestSignInBTN;
    Runtime::Handle<GmailLoginHandler> handler;
    Runtime::Handle<Runtime::AudioSource> clickSound;  // plays "ButtonClick"
    std::string webClientId;  // the Google sign-in client id, from the deployment settings
    std::string accessToken;

    // Shown when the guest sign-in got no answer at all.
    static constexpr const char* kNoAnswer = "The server could not be reached. Please check your connection and try again.";
    // Shown when a refusal carries no message of its own.
    static constexpr const char* kRefused = "The sign-in did not succeed. Please try again.";
    // Shown when the answer could not be read (a page of a server in trouble, not a reply).
    static constexpr const char* kUnreadable = "The server answered with something the game cannot read. Please try again.";

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void OnSignIn();
    void OnSignOut();
    void OnGuestUserLogin();
    void GuestLoginFailed(const std::string& why);

    Runtime::Event<>::Id logOutListener_ = 0;
    bool signingIn_ = false;
};

}  // namespace Com::Zorvani::Pavrelo
