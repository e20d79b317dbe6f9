/*
 * Turns each matchmaking step into one backend call. The constructors hand the base a service
 * type, which sets the call's deadline and is checked again when the reply comes back. The call
 * methods put their argument in a form or a query and pass it to Post or Get, which store the
 * action and start the transfer as a coroutine on currentBehaviour. The objects must be owned by a
 * std::shared_ptr, or the call is logged and nothing is sent.
 */
#include "backend/endpoints/MatchmakingEndpoints.h"

#include "backend/frame/UriText.h"

namespace Com::Zorvani::Pavrelo {

// The type gives this call a 15 s deadline; the text is the tag in front of its failure log lines.
QuickMatchAPI::QuickMatchAPI() : EndpointRequest(WebServiceType::WS_MATCH_QUICK, "QuickMatchAPI") {}

// The stake travels as decimal text, so 50 is sent as the field stake=50. No range is checked
// here.
void QuickMatchAPI::FindOpponent(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, int stake) {
    OrderedForm form;
    form.Add("stake", std::to_string(stake));
    Post(currentBehaviour, std::move(onSuccessAction), Url("api/match/quick"), std::move(form));
}

CreateRoomAPI::CreateRoomAPI() : EndpointRequest(WebServiceType::WS_MATCH_CREATE_ROOM, "CreateRoomAPI") {}

void CreateRoomAPI::CreateRoom(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, int stake) {
    OrderedForm form;
    form.Add("stake", std::to_string(stake));
    Post(currentBehaviour, std::move(onSuccessAction), Url("api/match/createRoom"), std::move(form));
}

JoinRoomAPI::JoinRoomAPI() : EndpointRequest(WebServiceType::WS_MATCH_JOIN_ROOM, "JoinRoomAPI") {}

// The code goes into the form as given, with no trimming or check; encoding is left to the form
// encoder in Transfer.
void JoinRoomAPI::JoinRoom(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& code) {
    OrderedForm form;
    form.Add("code", code);
    Post(currentBehaviour, std::move(onSuccessAction), Url("api/match/joinRoom"), std::move(form));
}

MatchSeatAPI::MatchSeatAPI() : EndpointRequest(WebServiceType::WS_MATCH_SEAT, "MatchSeatAPI") {}

// The id stands in the URL here, so it must be encoded first: "a&b" becomes "a%26b" and stays one
// value instead of starting a second parameter.
void MatchSeatAPI::LookAtSeat(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& seatId) {
    Get(currentBehaviour, std::move(onSuccessAction), Url("api/match/seat") + "?seatId=" + UriText::QueryValue(seatId));
}

LeaveMatchAPI::LeaveMatchAPI() : EndpointRequest(WebServiceType::WS_MATCH_LEAVE, "LeaveMatchAPI") {}

void LeaveMatchAPI::Leave(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& seatId) {
    OrderedForm form;
    form.Add("seatId", seatId);
    Post(currentBehaviour, std::move(onSuccessAction), Url("api/match/leave"), std::move(form));
}

}  // namespace Com::Zorvani::Pavrelo
