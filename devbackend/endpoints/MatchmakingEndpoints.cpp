// The backend's own matchmaking: a quick match at a stake, a friends room made or joined by
// its code, the seat as it stands (the device asks while it waits) and leaving it. Every
// answer is the seat (`MatchSeatModel`) with the player's balance after the step; a paired
// seat names the contest the device then verifies and plays like a host's.
#include "domain/Matchmaking.h"
#include "endpoints/Endpoints.h"
#include "endpoints/Records.h"
#include "http/ApiError.h"

#include <algorithm>

namespace DevBackend {

namespace {

constexpr int64_t MaxStakeField = INT32_MAX / 2;

const char* MessageOf(const Seat& seat) {
  if (seat.state == "paired") return "Your opponent is here.";
  if (seat.state == "left") return "You left before an opponent came: your stake is returned.";
  if (seat.state == "expired") return "Nobody came in time: your stake is returned.";
  return seat.kind == "friends" ? "Waiting for your friend." : "Looking for an opponent.";
}

nlohmann::json Reply(Call& call, const Seat& seat) {
  MatchSeat data;
  data.seatId = seat.id;
  data.state = seat.state;
  data.stake = Records::Int(seat.stake);
  data.code = seat.code;  // only a friends room's own seat has one, and only its owner sees it
  data.contestId = seat.contestId;
  data.secondsLeft =
      seat.state == "waiting" ? Records::Int(std::max<int64_t>(0, (seat.expiresAt - call.now + 999) / 1000)) : 0;
  data.numOfCoins = Records::Int(Accounts::Load(call.db, call.User().key).coins);
  MatchSeatModel reply{true, 200, MessageOf(seat), data};
  return Records::WriteRecord(reply);
}

ApiError Refusal(const SeatRefused& refused) {
  using Why = SeatRefused::Why;
  switch (refused.why) {
    case Why::BadStake:
    case Why::Insufficient:
    case Why::OwnRoom: return BadRequest(refused.what());
    case Why::AlreadyWaiting:
    case Why::RoomFull: return Conflict(refused.what());
    case Why::NoSuchCode:
    case Why::NoSuchSeat: return NotFound(refused.what());
    case Why::CodeExpired: return ApiError(410, 410, refused.what());
    case Why::TooManyWrongCodes: return ApiError(429, 429, refused.what());
  }
  return BadRequest(refused.what());
}

// Runs one step of the player's seat in a write and answers the seat as it then stands.
template <class Step>
nlohmann::json SeatStep(Call& call, Step step) {
  try {
    return call.db.Write([&] { return Reply(call, step(MatchmakingRulesFor(call.settings))); });
  } catch (const SeatRefused& refused) {
    throw Refusal(refused);
  }
}

nlohmann::json Quick(Call& call) {
  const int64_t stake = call.Int("stake", 1, MaxStakeField);
  return SeatStep(call, [&](const MatchmakingRules& rules) {
    return Matchmaking::Queue(call.db, call.User().key, stake, call.now, rules);
  });
}

nlohmann::json CreateRoom(Call& call) {
  const int64_t stake = call.Int("stake", 1, MaxStakeField);
  return SeatStep(call, [&](const MatchmakingRules& rules) {
    return Matchmaking::CreateRoom(call.db, call.User().key, stake, call.now, rules);
  });
}

nlohmann::json JoinRoom(Call& call) {
  const std::string code = call.Text("code", 16);
  try {
    return SeatStep(call, [&](const MatchmakingRules& rules) {
      return Matchmaking::JoinRoom(call.db, call.User().key, code, call.now, rules);
    });
  } catch (const ApiError& refused) {
    // A code that names nothing counts against the player: codes are not to be guessed.
    if (refused.code == 404) call.db.Write([&] { Matchmaking::RecordMiss(call.db, call.User().key, call.now); });
    throw;
  }
}

nlohmann::json LookAtSeat(Call& call) {
  const std::string seatId = call.Text("seatId", 64);
  return SeatStep(call, [&](const MatchmakingRules&) {
    return Matchmaking::Look(call.db, call.User().key, seatId, call.now);
  });
}

nlohmann::json Leave(Call& call) {
  const std::string seatId = call.Text("seatId", 64);
  return SeatStep(call, [&](const MatchmakingRules&) {
    return Matchmaking::Leave(call.db, call.User().key, seatId, call.now);
  });
}

}  // namespace

void RegisterMatchmakingEndpoints(Router& router) {
  router.Add({Method::Post, Root::Main, "api/match/quick", Access::Required, ErrorShape::Envelope, Quick});
  router.Add({Method::Post, Root::Main, "api/match/createRoom", Access::Required, ErrorShape::Envelope, CreateRoom});
  router.Add({Method::Post, Root::Main, "api/match/joinRoom", Access::Required, ErrorShape::Envelope, JoinRoom});
  router.Add({Method::Get, Root::Main, "api/match/seat", Access::Required, ErrorShape::Envelope, LookAtSeat});
  router.Add({Method::Post, Root::Main, "api/match/leave", Access::Required, ErrorShape::Envelope, Leave});
}

}  // namespace DevBackend
