/*
 * Makes one attempt to send a hosted result and sorts the reply into verdict or no verdict. The
 * constructor fills the form, address and callback, Send starts the POST, and OnReply records the
 * outcome for the caller to read.
 */
#include "backend/upload/HostedResultRequest.h"

#include "backend/BackendSession.h"
#include "backend/DeploymentSettings.h"
#include "wirerecords/RecordReader.h"
#include "runtime/platform/Log.h"

namespace Com::Zorvani::Pavrelo {

HostedResultRequest::HostedResultRequest(const HostedResult& upload) {
    OrderedForm form;
    form.Add("userToken", BackendSession::Current().JwtToken());
    form.Add("contestId", upload.contestId);
    form.Add("result", upload.result);
    if (!upload.reason.empty()) form.Add("reason", upload.reason);
    webServiceData->postData = std::move(form);
    webServiceData->apiRequestURL = DeploymentSettings::Current().apiRoot + "api/auth/uploadZVResult";
    webServiceData->webServiceType = WebServiceType::WS_ZVResult;
    // Captures a plain pointer because the object owns this callback through webServiceData; a
    // shared pointer to itself would keep it alive forever. The running routine holds the object
    // meanwhile.
    webServiceData->callback = [this](WebServiceType, WebServiceSuccessType, std::string text) {
        OnReply(std::move(text));
    };
}

Runtime::Routine HostedResultRequest::Send() { return doPost(); }

void HostedResultRequest::OnReply(std::string responseData) {
    // Set before any check, so the early return and the caught exception also count as ended, with
    // verdict_ left null.
    finished_ = true;
    // A 5xx is the backend's own failure, whatever record it carries: the result has not
    // been judged, so it is sent again as for no reply.
    if (ReplyStatus() >= 500) {
        Runtime::Log::Error("HostedResultRequest :: the backend failed (HTTP " + std::to_string(ReplyStatus()) +
                            "); it will be sent again");
        return;
    }
    try {
        auto record = ReadRecord<GameResultZVModel>(responseData);
        // A status below 500 does not matter here: a 404 whose record holds a response is still a
        // verdict.
        if (record && record->response) verdict_ = std::move(record);
        else Runtime::Log::Error("HostedResultRequest :: no verdict in the reply; it will be sent again");
    } catch (const std::exception& e) {
        Runtime::Log::Error(std::string("HostedResultRequest :: unreadable reply; it will be sent again :: ") +
                            e.what());
    }
}

}  // namespace Com::Zorvani::Pavrelo
