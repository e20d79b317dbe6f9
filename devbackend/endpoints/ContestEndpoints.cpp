// Hosted contests: verifying the player and the contest, the result uploads
// and their verdict, the game status, and client time-out reports.
#include "domain/Contests.h"
#include "domain/MatchReplay.h"
#include "domain/RoomTickets.h"
#include "endpoints/Endpoints.h"
#include "endpoints/Records.h"
#include "http/ApiError.h"

namespace DevBackend {

namespace {

// The account named by the "userToken" field: it must be a valid token of the
// same player that signed the request.
int64_t TokenPlayer(const Call& call, const std::string& userToken) {
  // The field may hold the token alone or with its bearer prefix. The view points into userToken
  // or a part of it, so nothing is copied.
  std::string_view token = userToken;
  if (auto bare = TokenService::FromBearer(token)) token = *bare;
  auto verified = call.tokens.Verify(token, call.now / 1000);
  // A bad or outdated token is answered with HTTP 401 and the session-expired code, with the
  // message telling which check failed.
  if (!verified) throw ApiError(401, SessionExpiredCode, std::string(FailureMessage(verified.failure)));
  // Both tokens can be valid and still name different players; this comparison stops one player
  // from acting with another's token. After it, the signed-in user's key is the right one for
  // both.
  if (verified.userId != call.User().id)
    throw Forbidden("The user token does not belong to the signed-in player.");
  return call.User().key;
}

// The common gate of the contest handlers: an unknown contest is reported as not found, and a
// player outside it as forbidden. It runs before their writes, so neither case changes anything.
Contest PlayersContest(Call& call, const std::string& contestId, int64_t player) {
  auto contest = Contests::Find(call.db, contestId);
  if (!contest) throw NotFound("No such contest.");
  if (!contest->HasPlayer(player)) throw Forbidden("You are not a player of this contest.");
  return *contest;
}

// `UserDetails` and `OpponentUser` have the same fields.
template <class Player>
Player PlayerRecord(const Account& a) {
  bool picture = a.photo.rfind("https://", 0) == 0;
  Player player;
  player.username = a.name;
  player.name = a.name;
  player.dp = picture ? a.photo : "";
  player.ludo_name = a.name;
  return player;
}

nlohmann::json VerifyUser(Call& call) {
  std::string contestId = call.Text("contestId", 64);
  int64_t player = TokenPlayer(call, call.Text("userToken", 4096));
  Contest contest = PlayersContest(call, contestId, player);
  // The contest stores players by key, and the opponent's account may be gone by now, so this
  // lookup is checked separately from the contest's.
  auto opponent = Accounts::FindByKey(call.db, contest.OpponentOf(player));
  if (!opponent) throw NotFound("The opponent's account no longer exists.");
  UserResponse verified;
  verified.status = true;
  verified.message = "Verified";
  // ContestInfo is filled by position: the entry fee, then the winning amount, then the room name.
  verified.contestInfo = ContestInfo{Records::Int(contest.entryFee), Records::Int(contest.winningAmount),
                                     contest.roomName};
  verified.userDetails = PlayerRecord<UserDetails>(call.User());
  verified.opponentUser = PlayerRecord<OpponentUser>(*opponent);
  verified.timer = Records::Int(contest.lockSeconds);
  // What lets this player, and nobody posing as them, into the contest's room.
  if (call.ticketKey)
    verified.ticket = RoomTickets::Issue(*call.ticketKey, contest.roomName, call.User().id, call.now,
                                         call.settings.ticketTtlSeconds);
  VerifyUserModel reply;
  reply.response = std::move(verified);
  return Records::WriteRecord(reply);
}

nlohmann::json UploadResult(Call& call) {
  std::string contestId = call.Text("contestId", 64);
  int64_t player = TokenPlayer(call, call.Text("userToken", 4096));
  // The two constants are the ends of the accepted range, so each result code has to lie between
  // ResultWon and ResultCancelled.
  int result = static_cast<int>(call.Int("result", ResultWon, ResultCancelled));
  std::string reason = call.OptionalText("reason", 1).value_or("");
  // The reason is at most one character long, which makes this text comparison a digit check: "3"
  // passes, "8" and "x" are refused. No reason at all is allowed and travels on as an empty
  // string.
  if (!reason.empty() && (reason < "1" || reason > "7"))
    throw BadRequest("reason must be one of 1 to 7");
  // Called for its refusals alone; the contest it returns is not needed, as Upload takes the id.
  PlayersContest(call, contestId, player);
  // The upload and the verdict it may bring are handled in one write, under the rules derived from
  // the settings.
  nlohmann::json response = call.db.Write(
      [&] { return Contests::Upload(call.db, contestId, player, result, reason, call.now, VerdictRulesFor(call.settings)); });
  // The verdict goes out as the game's record of it, whatever the stored reply holds.
  GameResultZVModel reply;
  // The response field is created empty first and then filled in place from the JSON, with key
  // names matched exactly.
  Com::Zorvani::Pavrelo::RecordReading::Read(response, reply.response.emplace(),
                                             Com::Zorvani::Pavrelo::KeyMatch::Exact);
  return Records::WriteRecord(reply);
}

nlohmann::json GameStatus(Call& call) {
  std::string contestId = call.Text("contestId", 64);
  int64_t player = TokenPlayer(call, call.Text("userToken", 4096));
  Contest contest = PlayersContest(call, contestId, player);
  // The status is worked out for this player, so the two players of one contest can get different
  // answers.
  GameStatusModel reply{true, 200, "Contest status", Contests::GameStatusFor(contest, player)};
  return Records::WriteRecord(reply);
}

nlohmann::json ClientTimeout(Call& call) {
  std::string contestId = call.Text("contestId", 64);
  // This request carries no userToken field, so the player is simply the one who signed it;
  // membership is still checked before the report is stored.
  PlayersContest(call, contestId, call.User().key);
  call.db.Write(
      [&] { Contests::RecordClientTimeout(call.db, contestId, call.User().key, call.now); });
  // The reply is a default-built record: its field defaults are the whole answer.
  return Records::WriteRecord(ClientTimeOutModel{});
}

}  // namespace

void RegisterContestEndpoints(Router& router) {
  // The two hosted calls report errors in the Hosted shape, while the status and time-out calls
  // use the common envelope. A handler just throws, and the shape is chosen here.
  router.Add({Method::Post, Root::Main, "api/auth/verifyZVUser", Access::Required,
              ErrorShape::Hosted, VerifyUser});
  router.Add({Method::Post, Root::Main, "api/auth/uploadZVResult", Access::Required,
              ErrorShape::Hosted, UploadResult});
  router.Add({Method::Get, Root::Main, "api/auth/checkGameStatusOfZV", Access::Required,
              ErrorShape::Envelope, GameStatus});
  router.Add({Method::Get, Root::Main, "upload-contest-status", Access::Required,
              ErrorShape::Envelope, ClientTimeout});
}

}  // namespace DevBackend
