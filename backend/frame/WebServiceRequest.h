#pragma once
#include <memory>
#include <string>

#include "backend/frame/WebServiceTypes.h"
#include "net/http/HttpRequest.h"
#include "runtime/core/DeviceState.h"
#include "runtime/routines/Routine.h"

namespace Com::Zorvani::Pavrelo {

// The base of every endpoint: one object makes one request. The endpoint fills
// `webServiceData` and starts doPost or doGet on the screen object that asked; the routine
// sends the request with the bearer token and the client key, waits without blocking and
// hands the outcome to the callback exactly once. The request ends at its deadline at the
// latest. No retry, no queue, no cache.
//
// Request objects are shared (make them with std::make_shared): the running routine keeps
// its object alive, and the object goes when the routine ends or dies with its screen.
class WebServiceRequest : public std::enable_shared_from_this<WebServiceRequest> {
public:
    WebServiceRequest();
    virtual ~WebServiceRequest() = default;

    // POST of the form in postData. The callback gets WS_SUCCESS with the body when a reply
    // came, whatever its HTTP status (ReplyStatus()); WS_ERROR with "" when none came or the
    // request could not be sent, WS_TIMEOUT with "" when none came within the deadline
    // (ReplyError() says why).
    Runtime::Routine doPost();
    Runtime::Routine doGet();
    // POST of a JSON text without the account headers or the pinned check.
    Runtime::Routine doPostWithBody(std::string jsonString);
    // Downloads apiRequestURL to "TDS-MORVIK-Rummy<year>.pdf" in the data folder; the year
    // must be digits only.
    Runtime::Routine DownloadFile(std::string year);

    // Sets the header only when both name and value are non-empty.
    static void SetRequestHeaders(Net::HttpRequest& request, const std::string& header, const std::string& value);
    // "Web Service Call Count: " and "Web Service Total Seconds: " to the error log.
    static void PrintCallCount();

    // Diagnostics of this device, never reset: requests started, and the frame-clock
    // seconds between sending and handing over.
    static inline Runtime::DeviceValue<int> callCount{0};
    static inline Runtime::DeviceValue<float> totalTimeForServer{0};

    std::unique_ptr<WebServiceData> webServiceData;

    // The HTTP status of the reply doPost or doGet handed over, 0 when none came; and the
    // transport's reason when none came. Both are set before the callback runs.
    long ReplyStatus() const { return replyStatus_; }
    const std::string& ReplyError() const { return replyError_; }

private:
    long replyStatus_ = 0;
    std::string replyError_;
    static Runtime::Routine Transfer(std::shared_ptr<WebServiceRequest> self, Net::HttpMethod method);
    static Runtime::Routine PostJson(std::shared_ptr<WebServiceRequest> self, std::string json);
    static Runtime::Routine Download(std::shared_ptr<WebServiceRequest> self, std::string year);
    std::shared_ptr<WebServiceRequest> Self(const char* routine);
};

// A request that only a server with the deployment's pinned key can answer.
Net::HttpRequest MakePinnedRequest(Net::HttpMethod method, std::string url);

}  // namespace Com::Zorvani::Pavrelo
