#pragma once
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "backend/DeploymentSettings.h"
#include "backend/frame/CallDeadlines.h"
#include "backend/frame/CallOutcome.h"
#include "backend/frame/WebServiceRequest.h"
#include "runtime/core/Behaviour.h"
#include "runtime/platform/Log.h"
#include "wirerecords/RecordReader.h"

namespace Com::Zorvani::Pavrelo {

// What every endpoint shares: the public call stores the caller's completion action and
// context, fills the request and starts it on the caller's screen object, with the deadline
// of its type (CallDeadlines). The reply handler reads the record and hands the caller how
// the call ended: exactly once, whatever happened (a success, an HTTP error, a time-out or a
// reply that cannot be read), with the record whenever the body reads as one (an HTTP error
// status carries one too: a session that is no longer valid comes as 401 with code 803).
// Every outcome but a success is logged under the endpoint's tag.
template <class Model, class... Context>
class EndpointRequest : public WebServiceRequest {
public:
    using Reply = BackendReply<Model>;
    using Action = std::function<void(Reply, Context...)>;

protected:
    EndpointRequest(WebServiceType type, std::string tag) : ownType_(type), tag_(std::move(tag)) {
        webServiceData->deadline = CallDeadlines::Of(type);
    }

    void Post(Runtime::Behaviour& currentBehaviour, Action action, std::string url, OrderedForm form,
              Context... context) {
        Store(std::move(action), std::move(url), std::move(context)...);
        webServiceData->postData = std::move(form);
        currentBehaviour.StartCoroutine(doPost());
    }

    void Get(Runtime::Behaviour& currentBehaviour, Action action, std::string url, Context... context) {
        Store(std::move(action), std::move(url), std::move(context)...);
        webServiceData->postData.reset();
        currentBehaviour.StartCoroutine(doGet());
    }

    // Also used by endpoints that start their request later.
    void Store(Action action, std::string url, Context... context) {
        onSuccessAction_ = std::move(action);
        context_ = std::make_tuple(std::move(context)...);
        webServiceData->apiRequestURL = std::move(url);
        webServiceData->webServiceType = ownType_;
        webServiceData->callback = [this](WebServiceType type, WebServiceSuccessType outcome, std::string text) {
            OnRequestCallBack(type, outcome, std::move(text));
        };
    }

    static std::string Url(const std::string& path) { return DeploymentSettings::Current().apiRoot + path; }

    void OnRequestCallBack(WebServiceType type, WebServiceSuccessType outcome, std::string responseData) {
        if (type != ownType_) return;  // not this endpoint's reply
        Reply reply = Judge(outcome, responseData);
        if (!reply.Succeeded())
            Runtime::Log::Error(tag_ + " :: OnRequestCallBack :: " + ToString(reply.outcome) +
                                (reply.httpStatus ? " (HTTP " + std::to_string(reply.httpStatus) + ")" : "") +
                                (reply.error.empty() ? "" : " :: " + reply.error));
        if (!onSuccessAction_) return;
        try {
            std::apply([&](auto&... context) { onSuccessAction_(std::move(reply), context...); }, context_);
        } catch (const std::exception& e) {
            Runtime::Log::Error(tag_ + " :: OnRequestCallBack :: Exception in response :: " + e.what());
        }
    }

private:
    Reply Judge(WebServiceSuccessType outcome, const std::string& body) const {
        Reply reply;
        reply.httpStatus = ReplyStatus();
        if (outcome != WebServiceSuccessType::WS_SUCCESS) {
            reply.outcome = outcome == WebServiceSuccessType::WS_TIMEOUT ? CallOutcome::TimedOut : CallOutcome::HttpError;
            reply.error = ReplyError();
            return reply;
        }
        try {
            reply.record = ReadRecord<Model>(body);
            if (!reply.record) reply.error = "the reply is empty";
        } catch (const RecordFormatError& e) {
            reply.error = std::string("Exception in response :: ") + e.what();
        }
        const bool ok = reply.httpStatus >= 200 && reply.httpStatus < 300;
        reply.outcome = !ok ? CallOutcome::HttpError : reply.record ? CallOutcome::Success : CallOutcome::Unreadable;
        return reply;
    }

    WebServiceType ownType_;
    std::string tag_;
    Action onSuccessAction_;
    std::tuple<Context...> context_;
};

}  // namespace Com::Zorvani::Pavrelo
