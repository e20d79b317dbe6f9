#pragma once
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "backend/DeploymentSettings.h"
#include "backend/frame/WebServiceRequest.h"
#include "wirerecords/RecordReader.h"
#include "runtime/core/Behaviour.h"
#include "runtime/platform/Log.h"

namespace Com::Zorvani::Pavrelo {

// What every endpoint shares: the public call stores the caller's completion action and
// context, fills the request and starts it on the caller's screen object; the reply
// handler reads the record and hands it on with the context. An absent record (no reply
// at all, or an empty body) still reaches the action; a reply that cannot be read is
// logged under the endpoint's tag and reaches nobody.
template <class Model, class... Context>
class EndpointRequest : public WebServiceRequest {
public:
    using Action = std::function<void(std::shared_ptr<Model>, Context...)>;

protected:
    EndpointRequest(WebServiceType type, std::string tag) : ownType_(type), tag_(std::move(tag)) {}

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

    virtual void OnRequestCallBack(WebServiceType type, WebServiceSuccessType outcome, std::string responseData) {
        if (type != ownType_ || outcome != WebServiceSuccessType::WS_SUCCESS) return;
        try {
            std::shared_ptr<Model> record = ReadRecord<Model>(responseData);
            if (onSuccessAction_)
                std::apply([&](auto&... context) { onSuccessAction_(record, context...); }, context_);
        } catch (const std::exception& e) {
            Runtime::Log::Error(tag_ + " :: OnRequestCallBack :: Exception in response :: " + e.what());
        }
    }

private:
    WebServiceType ownType_;
    std::string tag_;
    Action onSuccessAction_;
    std::tuple<Context...> context_;
};

}  // namespace Com::Zorvani::Pavrelo
