/*
 * Runs backend calls as coroutines and reports each result through the callback stored in
 * webServiceData. The public routines first take shared ownership of the request object, then pass
 * it into the coroutine that does the work, so the object and its callback outlive the wait. Form
 * and query calls go through Transfer, which adds the session headers, deadline and call
 * statistics; JSON posts and file downloads have simpler paths of their own. The paths differ in
 * what they call a success: Transfer reports any HTTP reply as one, the other two count an HTTP
 * error status as a failure.
 */
#include "backend/frame/WebServiceRequest.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "backend/BackendSession.h"
#include "backend/DeploymentSettings.h"
#include "backend/frame/UriText.h"
#include "backend/pinning/SSLCertificateHandler.h"
#include "net/http/HttpCall.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"

namespace Com::Zorvani::Pavrelo {

namespace {

// Ends at once. It gives StartCoroutine a valid routine when there is no shared owner and so
// nothing to run.
Runtime::Routine Nothing() { co_return; }

double FrameTime() { return Runtime::World::Current().GetClock().Time(); }

// An exception from the callback is logged and stops here, so it cannot escape into the coroutine
// that is finishing the call. An unset callback drops the result.
void HandOver(const WebServiceDelegate& callback, WebServiceType type, WebServiceSuccessType outcome,
              std::string text) {
    if (!callback) return;
    try {
        callback(type, outcome, std::move(text));
    } catch (const std::exception& e) {
        Runtime::Log::Error(std::string("WebServiceRequest :: callback failed :: ") + e.what());
    } catch (...) {
        Runtime::Log::Error("WebServiceRequest :: callback failed");
    }
}

// Accepts 1 to 8 ASCII digits: "2024" passes, "20/24" does not. The year becomes part of a file
// name, so this also keeps path separators out of it.
bool IsYear(const std::string& year) {
    if (year.empty() || year.size() > 8) return false;
    for (char c : year)
        if (c < '0' || c > '9') return false;
    return true;
}

// The client key never appears in a log line, whatever a line quotes.
const std::string& ClientKey() {
    // The key last registered on this thread. The log is told again only when the settings hold a
    // different key, not on every request.
    static thread_local std::string masked;
    const std::string& key = DeploymentSettings::Current().clientKey;
    if (key != masked) {
        Runtime::Log::AddSecret(key);
        masked = key;
    }
    return key;
}

// A reply gives its status, such as "HTTP/1.1 404"; without one, the transport's own error text is
// used.
std::string TransportError(const Net::HttpResponse& r) {
    return r.connected ? "HTTP/1.1 " + std::to_string(r.status) : r.error;
}

}  // namespace

// The pool key must be built before the handler is moved into the request, because the local
// pointer is null afterwards.
Net::HttpRequest MakePinnedRequest(Net::HttpMethod method, std::string url) {
    Net::HttpRequest request;
    request.method = method;
    request.url = std::move(url);
    auto handler = std::make_shared<SSLCertificateHandler>();
    request.poolKey = "pin:" + handler->PinnedKey();
    request.certificateHandler = std::move(handler);
    return request;
}

// The data object is created here so that derived constructors can write to it at once, as
// EndpointRequest does with the deadline.
WebServiceRequest::WebServiceRequest() : webServiceData(std::make_unique<WebServiceData>()) {}

// Returns null when no std::shared_ptr owns the object, for example when it lives on the stack or
// its constructor is still running. The routine's name only serves the log line.
std::shared_ptr<WebServiceRequest> WebServiceRequest::Self(const char* routine) {
    auto self = weak_from_this().lock();
    if (!self)
        Runtime::Log::Error(std::string("WebServiceRequest :: ") + routine +
                            " :: the request object must be made with std::make_shared; nothing was sent");
    return self;
}

// Not a coroutine itself: ownership is taken during this call, before the returned routine has any
// chance to wait.
Runtime::Routine WebServiceRequest::doPost() {
    auto self = Self("doPost");
    return self ? Transfer(std::move(self), Net::HttpMethod::Post) : Nothing();
}

Runtime::Routine WebServiceRequest::doGet() {
    auto self = Self("doGet");
    return self ? Transfer(std::move(self), Net::HttpMethod::Get) : Nothing();
}

Runtime::Routine WebServiceRequest::doPostWithBody(std::string jsonString) {
    auto self = Self("doPostWithBody");
    return self ? PostJson(std::move(self), std::move(jsonString)) : Nothing();
}

Runtime::Routine WebServiceRequest::DownloadFile(std::string year) {
    auto self = Self("DownloadFile");
    return self ? Download(std::move(self), std::move(year)) : Nothing();
}

// Holds self by value in the coroutine frame, which keeps the data reference and the callback
// valid across co_await. Results are stored in self before the callback runs, since the endpoint's
// handler reads status and error from there.
Runtime::Routine WebServiceRequest::Transfer(std::shared_ptr<WebServiceRequest> self, Net::HttpMethod method) {
    // Counted before the form is encoded, so a call given up for a missing value is included. JSON
    // posts and downloads are not counted.
    ++callCount;
    const WebServiceData& data = *self->webServiceData;
    std::string body;
    if (method == Net::HttpMethod::Post) {
        std::string absentKey;
        // A missing form counts as an empty one, but a field without a value ends the whole call
        // with WS_ERROR before anything is sent.
        auto form = UriText::EncodeForm(data.postData.value_or(OrderedForm{}), &absentKey);
        if (!form) {
            self->replyError_ = "the form field \"" + absentKey + "\" has no value; nothing was sent";
            Runtime::Log::Error("WebServiceRequest :: doPost :: " + self->replyError_ + " to " +
                                UriText::MaskForLog(data.apiRequestURL));
            HandOver(data.callback, data.webServiceType, WebServiceSuccessType::WS_ERROR, "");
            co_return;
        }
        body = std::move(*form);
    }
    // Existing escapes are kept, so a query value already encoded by an endpoint is not encoded
    // twice: "%26" stays "%26".
    std::string uri = UriText::Normalise(data.apiRequestURL);
    Runtime::Log::Info("URI : " + UriText::MaskForLog(uri));

    Net::HttpRequest request = MakePinnedRequest(method, uri);
    const auto longest = BackendSession::Current().longestCall;
    // The session's cap can only shorten a deadline: 30 s with a cap of 8 s gives 8 s, while 5 s
    // stays 5 s.
    request.requestTimeout = longest ? std::min(data.deadline, *longest) : data.deadline;
    // Connecting may not take longer than the whole request is allowed.
    request.connectTimeout = std::min(request.connectTimeout, request.requestTimeout);
    if (method == Net::HttpMethod::Post) {
        request.body = std::move(body);
        request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    }
    request.headers.emplace_back("authorization", BackendSession::Current().JwtToken());
    request.headers.emplace_back("secureKey", ClientKey());

    double sent = FrameTime();
    Net::HttpCall call(std::move(request));
    co_await call.Finished();
    totalTimeForServer += static_cast<float>(FrameTime() - sent);
    const Net::HttpResponse& reply = call.Response();
    // Status 0 means that no reply came; an HTTP error still keeps its status and leaves the error
    // text empty.
    self->replyStatus_ = reply.connected ? reply.status : 0;
    self->replyError_ = reply.connected ? std::string() : reply.error;
    // Success here means only that a reply arrived. A 500 is passed on as WS_SUCCESS with its
    // body, and the endpoint then turns it into HttpError by its status.
    const WebServiceSuccessType outcome = reply.connected ? WebServiceSuccessType::WS_SUCCESS
                                          : reply.timedOut ? WebServiceSuccessType::WS_TIMEOUT
                                                           : WebServiceSuccessType::WS_ERROR;
    HandOver(data.callback, data.webServiceType, outcome, reply.connected ? reply.body : std::string());
}

// Posts ready-made JSON to the stored URL. On failure the callback's text is the error, not the
// reply body, and the reply status and error kept in self are left untouched.
Runtime::Routine WebServiceRequest::PostJson(std::shared_ptr<WebServiceRequest> self, std::string json) {
    const WebServiceData& data = *self->webServiceData;
    std::string url = UriText::MaskForLog(data.apiRequestURL);
    Runtime::Log::Info("Requested URL :: " + url);
    Net::HttpRequest request;
    request.method = Net::HttpMethod::Post;
    request.url = data.apiRequestURL;
    request.body = std::move(json);
    request.headers.emplace_back("Content-Type", "application/json");
    Net::HttpCall call(std::move(request));
    co_await call.Finished();
    const Net::HttpResponse& reply = call.Response();
    if (!reply.connected || reply.IsHttpError()) {
        std::string error = TransportError(reply);
        Runtime::Log::Error("WebServicerequest :: Error :: Requested URL :: " + url + "   webRequest.error:" + error);
        HandOver(data.callback, data.webServiceType, WebServiceSuccessType::WS_ERROR, error);
    } else {
        Runtime::Log::Info("WebServicerequest :: Request Code :: " + std::to_string(reply.status));
        Runtime::Log::Info("WebServicerequest :: Data :: " + reply.body);
        HandOver(data.callback, data.webServiceType, WebServiceSuccessType::WS_SUCCESS, reply.body);
    }
}

// Saves the reply under the data folder. The callback gets the file's path on success and the text
// "Fail" otherwise; the reason goes only to the log.
Runtime::Routine WebServiceRequest::Download(std::shared_ptr<WebServiceRequest> self, std::string year) {
    const WebServiceData& data = *self->webServiceData;
    const std::string& folder = DeploymentSettings::Current().persistentDataPath;
    // Both conditions are tested before a path is built or a request is sent. If both fail, the
    // log names the missing folder.
    if (!IsYear(year) || folder.empty()) {
        Runtime::Log::Error(folder.empty() ? "WebServiceRequest :: DownloadFile :: no data folder is set"
                                           : "WebServiceRequest :: DownloadFile :: the year must be digits only");
        HandOver(data.callback, data.webServiceType, WebServiceSuccessType::WS_ERROR, "Fail");
        co_return;
    }
    std::filesystem::path path = std::filesystem::path(folder) / ("TDS-MORVIK-Rummy" + year + ".pdf");
    Net::HttpRequest request;
    request.url = data.apiRequestURL;
    request.outputFile = path;
    Net::HttpCall call(std::move(request));
    co_await call.Finished();
    const Net::HttpResponse& reply = call.Response();
    if (!reply.connected || reply.IsHttpError()) {
        // With an error_code, remove does not throw, so the failure is still reported when the
        // file was never created or cannot be deleted.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);  // no half or error-page file under the document's name
        Runtime::Log::Error("WebServiceRequest :: DownloadFile :: " + TransportError(reply));
        HandOver(data.callback, data.webServiceType, WebServiceSuccessType::WS_ERROR, "Fail");
    } else {
        Runtime::Log::Info("File successfully downloaded and saved to " + path.string());
        HandOver(data.callback, data.webServiceType, WebServiceSuccessType::WS_SUCCESS, path.string());
    }
}

// Skips the header if its name or value is empty. It appends without replacing, so setting the
// same name twice leaves two entries.
void WebServiceRequest::SetRequestHeaders(Net::HttpRequest& request, const std::string& header,
                                          const std::string& value) {
    if (header.empty() || value.empty()) return;
    request.headers.emplace_back(header, value);
}

// Covers calls made through Transfer only; the seconds include failed calls but not those given up
// before sending.
void WebServiceRequest::PrintCallCount() {
    Runtime::Log::Error("Web Service Call Count: " + std::to_string(callCount));
    Runtime::Log::Error("Web Service Total Seconds: " + std::to_string(totalTimeForServer));
}

}  // namespace Com::Zorvani::Pavrelo
