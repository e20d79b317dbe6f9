#pragma once
// The backend's own matchmaking: a quick match at a stake, a friends room made at a stake or
// joined by its code, the seat as it stands, and leaving it. Every call answers the seat.
#include <string>

#include "backend/frame/EndpointRequest.h"
#include "wirerecords/MatchmakingRecords.h"

namespace Com::Zorvani::Pavrelo {

class QuickMatchAPI : public EndpointRequest<MatchSeatModel> {
public:
    QuickMatchAPI();
    void FindOpponent(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, int stake);
};

class CreateRoomAPI : public EndpointRequest<MatchSeatModel> {
public:
    CreateRoomAPI();
    void CreateRoom(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, int stake);
};

class JoinRoomAPI : public EndpointRequest<MatchSeatModel> {
public:
    JoinRoomAPI();
    void JoinRoom(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& code);
};

class MatchSeatAPI : public EndpointRequest<MatchSeatModel> {
public:
    MatchSeatAPI();
    void LookAtSeat(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& seatId);
};

class LeaveMatchAPI : public EndpointRequest<MatchSeatModel> {
public:
    LeaveMatchAPI();
    void Leave(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& seatId);
};

}  // namespace Com::Zorvani::Pavrelo
