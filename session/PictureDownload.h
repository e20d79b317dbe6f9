#pragma once
// One player picture fetched from its address (HTTP GET) and decoded into a pixel sprite,
// awaited by a routine: `co_await Runtime::WaitUntil([&] { return download.Done(); })`.
// Lives in the routine's frame; a routine that dies first cancels the transfer.
#include <string>

#include "net/http/HttpClient.h"
#include "runtime/ui/Sprite.h"

namespace Com::Zorvani::Pavrelo {

class PictureDownload {
public:
    explicit PictureDownload(std::string url);
    ~PictureDownload();
    PictureDownload(const PictureDownload&) = delete;
    PictureDownload& operator=(const PictureDownload&) = delete;

    bool Done() const { return done_; }
    // The picture once the wait is over; null when the download failed (the reason in Error).
    const Runtime::Sprite* Picture() const { return picture_; }
    const std::string& Error() const { return error_; }

private:
    const Runtime::Sprite* picture_ = nullptr;
    std::string error_;
    Net::TransferId transfer_ = 0;
    bool done_ = false;
};

}  // namespace Com::Zorvani::Pavrelo
