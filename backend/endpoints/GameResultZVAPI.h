#pragma once
#include <string>

#include "backend/frame/EndpointRequest.h"
#include "wirerecords/MatchRecords.h"

namespace Com::Zorvani::Pavrelo {

// One attempt of the hosted result upload, posted at once: "userToken" (the bearer token as
// held when it is sent), "contestId", "result", and "reason" only when not empty. The progress
// loader, the random wait before the first attempt and the attempts that follow one without
// a verdict are HostedResultUpload's (backend/upload), which never loses a result.
class GameResultZVAPI : public EndpointRequest<GameResultZVModel> {
public:
    GameResultZVAPI();
    void OnGameResult(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, const std::string& contestId,
                      const std::string& result, const std::string& reason);

private:
    std::string BASE_URL;
};

}  // namespace Com::Zorvani::Pavrelo
