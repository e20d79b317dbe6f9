#pragma once
#include <string>

#include "backend/frame/EndpointRequest.h"
#include "wirerecords/MatchRecords.h"
#include "runtime/core/Object.h"

namespace Com::Zorvani::Pavrelo {

// The hosted result upload. It shows the progress loader, waits a random 0.001 to 2 s
// (so the two devices of a contest do not upload at the same instant) and posts once; its
// reply handler hides the loader for every reply. The action receives isMoveExhausted and
// reason. If the calling screen goes first, no reply comes and the loader stays up.
class GameResultZVAPI : public EndpointRequest<GameResultZVModel, bool, std::string> {
public:
    GameResultZVAPI();
    void OnGameResult(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& result,
                      bool isMoveExhausted, const std::string& reason);

protected:
    void OnRequestCallBack(WebServiceType type, WebServiceSuccessType outcome, std::string responseData) override;

private:
    static Runtime::Routine WaitForAPIResult(std::shared_ptr<GameResultZVAPI> self, std::string result,
                                             std::string reason);
    std::string BASE_URL;
    Runtime::Handle<Runtime::Behaviour> currentBehaviour_;
};

}  // namespace Com::Zorvani::Pavrelo
