#pragma once
// What the online session asks of the backend: the verification of the player and the
// contest, and the profile fetch that checks the session before matching. The app uses the
// real endpoints; tests install a fake. Each call ends exactly once with how it ended (by the
// endpoint's deadline at the latest), on the device's main thread while `owner` exists; an
// absent record means no usable reply.
#include <functional>
#include <memory>
#include <string>

#include "backend/frame/CallOutcome.h"
#include "runtime/core/Behaviour.h"
#include "wirerecords/AccountRecords.h"
#include "wirerecords/MatchRecords.h"
#include "wirerecords/MatchmakingRecords.h"

namespace Com::Zorvani::Pavrelo {

// One step of the backend's matchmaking: a quick match or a friends room at a stake, joining a
// room by its code, looking at the seat, or leaving it.
struct SeatRequest {
    enum class Kind { Quick, CreateRoom, JoinRoom, Look, Leave };
    Kind kind = Kind::Quick;
    int stake = 0;
    std::string code;    // JoinRoom
    std::string seatId;  // Look, Leave
};

class SessionBackend {
public:
    virtual ~SessionBackend() = default;
    virtual void VerifyUser(Runtime::Behaviour& owner, std::function<void(BackendReply<VerifyUserModel>)> onReply) = 0;
    virtual void FetchProfile(Runtime::Behaviour& owner,
                              std::function<void(BackendReply<UserProfileModel>)> onReply) = 0;
    virtual void Seat(Runtime::Behaviour& owner, const SeatRequest& request,
                      std::function<void(BackendReply<MatchSeatModel>)> onReply) = 0;

    // This device's backend: the real endpoints unless one was installed.
    static SessionBackend& Current();
    // Installs `backend` for this device (not owned); null returns to the real endpoints.
    static void Install(SessionBackend* backend);
};

}  // namespace Com::Zorvani::Pavrelo
