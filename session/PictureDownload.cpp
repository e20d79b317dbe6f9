/*
 * Starts one image GET in the constructor and records how it ended, a sprite or a reason in
 * error_, setting done_ either way so that a waiting routine wakes.
 */
#include "session/PictureDownload.h"

namespace Com::Zorvani::Pavrelo {

PictureDownload::PictureDownload(std::string url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        error_ = "not a web address";
        done_ = true;
        return;
    }
    Net::HttpRequest request;
    request.method = Net::HttpMethod::Get;
    request.url = url;
    transfer_ = Net::HttpClient::Device().Send(std::move(request), [this, url](Net::HttpResponse& reply) {
        done_ = true;
        if (!reply.connected) error_ = reply.error.empty() ? "no reply" : reply.error;
        else if (reply.IsHttpError() || reply.status < 200 || reply.status >= 300)
            error_ = "HTTP status " + std::to_string(reply.status);
        else if (!(picture_ = Runtime::Resources::Device().RegisterImageData("Downloads/" + url, reply.body)))
            error_ = "not a picture";
    });
}

PictureDownload::~PictureDownload() {
    // The reply handler holds a bare this, so a transfer still pending is cancelled before the
    // object goes.
    if (!done_ && transfer_) Net::HttpClient::Device().Cancel(transfer_);
}

}  // namespace Com::Zorvani::Pavrelo
