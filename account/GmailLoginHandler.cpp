#include "account/GmailLoginHandler.h"

#include "account/LoginManager.h"
#include "runtime/platform/Log.h"

namespace Com::Zorvani::Pavrelo {

void GmailLoginHandler::Update() {
    Runtime::Log::Info(std::string("canCallLogin ") + (canCallLogin ? "true" : "false") + " canGuestLogin " +
                       (canGuestLogin ? "true" : "false"));
    if (canCallLogin) {
        canCallLogin = false;
        // The token itself is a secret; only its presence is worth a line.
        Runtime::Log::Info("Google identity token received (" + std::to_string(accessToken.size()) + " characters)");
    }
}

void GmailLoginHandler::CallGmailLogin(const std::string&) {
    if (auto* manager = googleSignin.Get()) manager->SignOutFromGoogle();
}

}  // namespace Com::Zorvani::Pavrelo
