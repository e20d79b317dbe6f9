#include "session/SessionBackend.h"

#include "backend/endpoints/AccountEndpoints.h"
#include "backend/endpoints/MatchEndpoints.h"
#include "runtime/core/DeviceState.h"

namespace Com::Zorvani::Pavrelo {

namespace {

class EndpointBackend final : public SessionBackend {
public:
    void VerifyUser(Runtime::Behaviour& owner, std::function<void(BackendReply<VerifyUserModel>)> onReply) override {
        std::make_shared<VerifyUserAPI>()->VerifyUser(owner, std::move(onReply));
    }
    void FetchProfile(Runtime::Behaviour& owner,
                      std::function<void(BackendReply<UserProfileModel>)> onReply) override {
        std::make_shared<UserProfileAPI>()->GetUserProfileInfo(owner, std::move(onReply));
    }
};

SessionBackend*& Installed() {
    static Runtime::DeviceValue<SessionBackend*> installed{nullptr};
    return installed;
}

}  // namespace

SessionBackend& SessionBackend::Current() {
    static thread_local EndpointBackend endpoints;
    return Installed() ? *Installed() : endpoints;
}

void SessionBackend::Install(SessionBackend* backend) { Installed() = backend; }

}  // namespace Com::Zorvani::Pavrelo
