/*
 * Posts one hosted match result through the EndpointRequest base.
 */
#include "backend/endpoints/GameResultZVAPI.h"

#include "backend/BackendSession.h"

namespace Com::Zorvani::Pavrelo {

GameResultZVAPI::GameResultZVAPI()
    : EndpointRequest(WebServiceType::WS_ZVResult, "GameResultZVModel"), BASE_URL("api/auth/uploadZVResult") {}

void GameResultZVAPI::OnGameResult(Runtime::Behaviour& currentBehaviour, Action onSuccessAction,
                                   const std::string& contestId, const std::string& result,
                                   const std::string& reason) {
    OrderedForm form;
    // The token is read from the session when the form is built, whereas the contest id comes from
    // the caller. Of the four values, only reason is tested for being empty before it is added.
    form.Add("userToken", BackendSession::Current().JwtToken());
    form.Add("contestId", contestId);
    form.Add("result", result);
    if (!reason.empty()) form.Add("reason", reason);
    Post(currentBehaviour, std::move(onSuccessAction), Url(BASE_URL), std::move(form));
}

}  // namespace Com::Zorvani::Pavrelo
