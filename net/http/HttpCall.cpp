/*
 * Sends one request on construction and, when the reply comes, moves it into the call and
 * completes the wait.
 */
#include "net/http/HttpCall.h"

namespace Net {

HttpCall::HttpCall(HttpRequest request) : wait_([this] { Cancel(); }) {
    auto& client = HttpClient::Device();
    client_ = client.Weak();
    id_ = client.Send(std::move(request), [this](HttpResponse& r) {
        response_ = std::move(r);
        // Zero tells Cancel there is no transfer left to remove.
        id_ = 0;
        wait_.Complete();
    });
}

HttpCall::~HttpCall() { Cancel(); }

void HttpCall::Cancel() {
    if (id_ == 0) return;
    if (auto client = client_.lock()) client->Cancel(id_);  // the client may already be gone
    id_ = 0;
}

}  // namespace Net
