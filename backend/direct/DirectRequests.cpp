/*
 * Builds requests to the test API root and sorts their replies into three outcomes. A caller
 * checks for the guest token, builds the request with a path, sends it elsewhere, then hands the
 * finished response to Classify. Only the token check and the Authorization header read the secret
 * store.
 */
#include "backend/direct/DirectRequests.h"

#include "backend/DeploymentSettings.h"
#include "backend/frame/WebServiceRequest.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/SecretStore.h"

namespace Com::Zorvani::Pavrelo::DirectRequests {

std::string PathForField(const std::string& updateField) {
    if (updateField == "numOfCoins") return "api/reward/updateCoins";
    if (updateField == "userXp") return "api/reward/updateXp";
    if (updateField == "wins") return "api/reward/updateWins";
    if (updateField == "loss") return "api/reward/updateLoss";
    if (updateField == "tokenCaptured") return "api/reward/updateTokenCaptured";
    return {};
}

bool HasGuestToken() {
    if (Runtime::SecretStore::Device().Has("Guest_jwt")) return true;
    Runtime::Log::Info("Guest jwt does not exists :");
    return false;
}

Net::HttpRequest ToTestRoot(Net::HttpMethod method, const std::string& path, bool withAuthorization) {
    // The root and path are joined as they stand, so the root must supply the slash between them.
    std::string url = path.empty() ? std::string() : DeploymentSettings::Current().testApiRoot + path;
    Net::HttpRequest request = MakePinnedRequest(method, std::move(url));
    if (method == Net::HttpMethod::Post) request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    if (withAuthorization)  // the stored value already begins with "Bearer "
        request.headers.emplace_back("Authorization", Runtime::SecretStore::Device().Get("Guest_jwt"));
    return request;
}

Outcome Classify(const Net::HttpResponse& response) {
    Outcome out;
    if (!response.connected || response.IsHttpError()) {
        out.kind = Outcome::Kind::HttpError;
        // A reply with status 404 gives "HTTP/1.1 404"; without a connection the transport's own
        // error text is used.
        out.errorText = response.connected ? "HTTP/1.1 " + std::to_string(response.status) : response.error;
        return out;
    }
    // With exceptions off, malformed JSON gives a discarded value. That is not an object, so the
    // code stays empty and the outcome is NotOk.
    out.reply = nlohmann::json::parse(response.body, nullptr, false);
    std::string code;
    if (out.reply.is_object() && out.reply.contains("response_code")) {
        const auto& c = out.reply["response_code"];
        // A numeric 200 dumps as "200", so the number and the string both succeed.
        code = c.is_string() ? c.get<std::string>() : c.dump();
    }
    out.kind = code == "200" ? Outcome::Kind::Ok : Outcome::Kind::NotOk;
    return out;
}

}  // namespace Com::Zorvani::Pavrelo::DirectRequests
