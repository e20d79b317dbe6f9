#pragma once
// What the online session asks of the backend: the verification of the player and the
// contest, and the profile fetch that checks the session before matching. The app uses the
// real endpoints; tests install a fake. Each call ends exactly once with how it ended (by the
// endpoint's deadline at the latest), on the device's main thread while `owner` exists; an
// absent record means no usable reply.
#include <functional>
#include <memory>

#include "backend/frame/CallOutcome.h"
#include "runtime/core/Behaviour.h"
#include "wirerecords/AccountRecords.h"
#include "wirerecords/MatchRecords.h"

namespace Com::Zorvani::Pavrelo {

class SessionBackend {
public:
    virtual ~SessionBackend() = default;
    virtual void VerifyUser(Runtime::Behaviour& owner, std::function<void(BackendReply<VerifyUserModel>)> onReply) = 0;
    virtual void FetchProfile(Runtime::Behaviour& owner,
                              std::function<void(BackendReply<UserProfileModel>)> onReply) = 0;

    // This device's backend: the real endpoints unless one was installed.
    static SessionBackend& Current();
    // Installs `backend` for this device (not owned); null returns to the real endpoints.
    static void Install(SessionBackend* backend);
};

}  // namespace Com::Zorvani::Pavrelo
