/*
 * Passes each question about the player, the profile or the matchmaking seat to an endpoint object
 * made for that one call. Current() checks the installed pointer anew each time, so Install
 * affects later lookups, while a reference fetched earlier still leads to the former backend.
 */
#include "session/SessionBackend.h"

#include "backend/endpoints/AccountEndpoints.h"
#include "backend/endpoints/MatchEndpoints.h"
#include "backend/endpoints/MatchmakingEndpoints.h"
#include "runtime/core/DeviceState.h"

namespace Com::Zorvani::Pavrelo {

namespace {

class EndpointBackend final : public SessionBackend {
public:
    void VerifyUser(Runtime::Behaviour& owner, std::function<void(BackendReply<VerifyUserModel>)> onReply) override {
        // The shared pointer made here ends with the statement, so an endpoint that works on after
        // the call must keep itself alive.
        std::make_shared<VerifyUserAPI>()->VerifyUser(owner, std::move(onReply));
    }
    void FetchProfile(Runtime::Behaviour& owner,
                      std::function<void(BackendReply<UserProfileModel>)> onReply) override {
        std::make_shared<UserProfileAPI>()->GetUserProfileInfo(owner, std::move(onReply));
    }
    void Seat(Runtime::Behaviour& owner, const SeatRequest& r,
              std::function<void(BackendReply<MatchSeatModel>)> onReply) override {
        using Kind = SeatRequest::Kind;
        // A new Kind needs its own case, or the call would return without onReply ever running.
        switch (r.kind) {
            case Kind::Quick: return std::make_shared<QuickMatchAPI>()->FindOpponent(owner, std::move(onReply), r.stake);
            case Kind::CreateRoom: return std::make_shared<CreateRoomAPI>()->CreateRoom(owner, std::move(onReply), r.stake);
            case Kind::JoinRoom: return std::make_shared<JoinRoomAPI>()->JoinRoom(owner, std::move(onReply), r.code);
            case Kind::Look: return std::make_shared<MatchSeatAPI>()->LookAtSeat(owner, std::move(onReply), r.seatId);
            case Kind::Leave: return std::make_shared<LeaveMatchAPI>()->Leave(owner, std::move(onReply), r.seatId);
        }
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

// The caller keeps ownership and must install null before destroying the backend, since Current()
// would otherwise return a dangling reference.
void SessionBackend::Install(SessionBackend* backend) { Installed() = backend; }

}  // namespace Com::Zorvani::Pavrelo
