/*
 * Reports wins, losses and match details, and asks for the hosted match's status and user check.
 * Values come from two places: the caller passes coins and rooms, while the token, capture count
 * and, for the user check, contest id are read from BackendSession at the moment of the call. The
 * session must therefore be up to date before these methods run.
 */
#include "backend/endpoints/MatchEndpoints.h"

#include "backend/BackendSession.h"
#include "backend/frame/UriText.h"

namespace Com::Zorvani::Pavrelo {

namespace {
// Reads the count afresh on each call, through the session's reader if one is set.
std::string Captured() { return std::to_string(BackendSession::Current().TokenCaptured()); }
}  // namespace

GameWinAPI::GameWinAPI() : EndpointRequest(WebServiceType::WS_GAME_WIN, "GameWInModel"), BASE_URL("api/reward/updateWins") {}

void GameWinAPI::UpdateGameWin(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, int noOfCoins,
                               const std::string&, const std::optional<std::string>& roomId) {
    OrderedForm form;
    // The win sends twice the amount passed in: 500 becomes "1000". The LL widens the product,
    // since 2 * 1500000000 is 3000000000, which a 32-bit int cannot hold.
    form.Add("numOfCoins", std::to_string(2LL * noOfCoins));
    form.Add("tokenCaptured", Captured());
    form.Add("roomId", roomId);
    Post(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL), std::move(form));
}

GameLossAPI::GameLossAPI() : EndpointRequest(WebServiceType::WS_GAME_LOSS, "GameLossModel"), BASE_URL("api/reward/updateLoss") {}

// Unlike a win, a loss sends the amount undoubled: 500 stays "500". The unnamed string is ignored,
// and isMoveExhausted is not in the form; it is passed along for the action.
void GameLossAPI::FetchGameDetails(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, int noOfCoins,
                                   const std::string&, const std::optional<std::string>& roomId, bool isMoveExhausted) {
    OrderedForm form;
    form.Add("numOfCoins", std::to_string(noOfCoins));
    form.Add("tokenCaptured", Captured());
    form.Add("roomId", roomId);
    Post(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL), std::move(form), isMoveExhausted);
}

GameDetailsAPI::GameDetailsAPI()
    : EndpointRequest(WebServiceType::WS_GAME_DETAILS, "GameDetailsModel"), BASE_URL("api/game/gameDetails") {}

void GameDetailsAPI::FetchGameDetails(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, int noOfCoins,
                                      const std::string& roomName) {
    OrderedForm form;
    form.Add("perPersonAmount", std::to_string(noOfCoins));
    form.Add("roomCode", roomName);
    Post(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL), std::move(form));
}

GameStatusAPI::GameStatusAPI()
    : EndpointRequest(WebServiceType::WS_GAME_STATUS, "GameStatusModel"), BASE_URL("api/auth/checkGameStatusOfZV") {}

// The parameter named roomId is sent as contestId, and an absent one becomes an empty value. The
// token needs encoding because it contains the space after "Bearer". fromTimerEnd and reason stay
// out of the URL and go along for the action.
void GameStatusAPI::GetGameStatus(Runtime::Behaviour& currentBehaviour, Action onSuccessAction,
                                  const std::optional<std::string>& roomId, bool fromTimerEnd,
                                  const std::string& reason) {
    Get(currentBehaviour, std::move(onSuccessAction),
        Url(BASE_URL) + "?contestId=" + UriText::QueryValue(roomId.value_or("")) +
            "&userToken=" + UriText::QueryValue(BackendSession::Current().JwtToken()),
        fromTimerEnd, reason);
}

VerifyUserAPI::VerifyUserAPI() : EndpointRequest(WebServiceType::WS_VERIFY_USER, "VerifyUserModel"), BASE_URL("api/auth/verifyZVUser") {}

void VerifyUserAPI::VerifyUser(Runtime::Behaviour& currentBehaviour, Action onSuccessAction) {
    OrderedForm form;
    form.Add("userToken", BackendSession::Current().JwtToken());
    // Passed on as an optional, so a contest id the host has not sent yet stays distinct from an
    // empty one at this call.
    form.Add("contestId", BackendSession::Current().ContestId());
    Post(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL), std::move(form));
}

}  // namespace Com::Zorvani::Pavrelo
