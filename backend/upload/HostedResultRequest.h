#pragma once
#include <memory>

#include "backend/frame/WebServiceRequest.h"
#include "wirerecords/MatchRecords.h"
#include "backend/upload/PendingUploads.h"

namespace Com::Zorvani::Pavrelo {

// One attempt of a hosted result upload: the same POST to "api/auth/uploadZVResult" with the
// same form as GameResultZVAPI ("userToken", "contestId", "result", and "reason" only when not
// empty), but it leaves the progress loader alone and tells whether the attempt ended and
// whether it brought a verdict, so that the caller can send it again.
class HostedResultRequest : public WebServiceRequest {
public:
    explicit HostedResultRequest(const HostedResult& upload);
    // Make the object with std::make_shared and run the routine on a behaviour.
    Runtime::Routine Send();

    bool Finished() const { return finished_; }
    // The reply's record when it holds a response; null after no reply, an unreadable one or
    // an HTTP 5xx status (a server failure, not a verdict).
    const std::shared_ptr<GameResultZVModel>& Verdict() const { return verdict_; }

private:
    void OnReply(std::string responseData);
    bool finished_ = false;
    std::shared_ptr<GameResultZVModel> verdict_;
};

}  // namespace Com::Zorvani::Pavrelo
