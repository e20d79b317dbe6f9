/*
 * Uploads a hosted match result in two stages: OnGameResult records the action and its extra
 * arguments, then a coroutine waits, builds the form and starts the actual post. The shared
 * pointer held by that coroutine keeps the request alive between the stages.
 */
#include "backend/endpoints/GameResultZVAPI.h"

#include "backend/BackendSession.h"
#include "backend/ui/ProgressLoading.h"
#include "runtime/platform/Random.h"

namespace Com::Zorvani::Pavrelo {

GameResultZVAPI::GameResultZVAPI()
    : EndpointRequest(WebServiceType::WS_ZVResult, "GameResultZVModel"), BASE_URL("api/auth/uploadZVResult") {}

void GameResultZVAPI::OnGameResult(Runtime::Behaviour& currentBehaviour, Action onSuccessAction,
                                   const std::string& result, bool isMoveExhausted, const std::string& reason) {
    ProgressLoading::Show();
    currentBehaviour_ = Runtime::Handle<Runtime::Behaviour>(&currentBehaviour);
    Store(std::move(onSuccessAction), Url(BASE_URL), isMoveExhausted, reason);
    // The coroutine needs shared ownership of this object. An instance not owned by a shared_ptr
    // gives an empty pointer here, and the upload stops before any coroutine starts.
    auto self = std::static_pointer_cast<GameResultZVAPI>(weak_from_this().lock());
    if (!self) {
        Runtime::Log::Error("GameResultZVAPI :: OnGameResult :: the request object must be made with std::make_shared");
        return;
    }
    currentBehaviour.StartCoroutine(WaitForAPIResult(std::move(self), result, reason));
}

// Parameters are taken by value because the routine outlives the caller's strings; references
// could dangle after the wait.
Runtime::Routine GameResultZVAPI::WaitForAPIResult(std::shared_ptr<GameResultZVAPI> self, std::string result,
                                                   std::string reason) {
    auto& random = Runtime::Random::Device();
    float first = random.Range(0.001f, 2.0f);
    Runtime::Log::Info("GameResultZVAPI :: random " + std::to_string(first));
    float wait = random.Range(0.001f, 2.0f);
    co_await Runtime::WaitForSeconds(wait);

    // Token and contest id are read after the wait, so they reflect the session at posting time.
    OrderedForm form;
    form.Add("userToken", BackendSession::Current().JwtToken());
    form.Add("contestId", BackendSession::Current().ContestId());
    form.Add("result", result);
    if (!reason.empty()) form.Add("reason", reason);
    self->webServiceData->postData = std::move(form);
    // The screen may have gone during the wait; then nothing is posted.
    if (auto* runner = self->currentBehaviour_.Get()) runner->StartCoroutine(self->doPost());
}

void GameResultZVAPI::OnRequestCallBack(WebServiceType type, WebServiceSuccessType outcome, std::string responseData) {
    // Hiding comes first, so a loader shown during the base handling stays visible.
    ProgressLoading::Hide();
    EndpointRequest::OnRequestCallBack(type, outcome, std::move(responseData));
}

}  // namespace Com::Zorvani::Pavrelo
