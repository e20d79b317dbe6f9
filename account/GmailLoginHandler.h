#pragma once
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Object.h"

namespace Com::Zorvani::Pavrelo {

class LoginManager;

// What the Google button switches on. It would receive a Google identity token from a
// sign-in provider; none is part of the game, so nothing sets its flags or its token.
class GmailLoginHandler : public Runtime::Behaviour {
public:
    // A provider's callback: the token is not used; signs a Google account out.
    void CallGmailLogin(const std::string& idToken);

    bool canCallLogin = false;
    bool canGuestLogin = false;
    std::string accessToken;  // a secret: never logged
    Runtime::Handle<LoginManager> googleSignin;

protected:
    void Update() override;
};

}  // namespace Com::Zorvani::Pavrelo
