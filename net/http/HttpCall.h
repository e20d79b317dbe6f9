#pragma once
#include <memory>

#include "net/http/HttpClient.h"
#include "runtime/routines/Routine.h"

namespace Net {

// One request awaited by a routine:
//   Net::HttpCall call(std::move(request));
//   co_await call.Finished();
//   use(call.Response());
// The request is sent when the call is made. If the routine dies before the reply (its
// behaviour was disabled or destroyed), the transfer is removed and nothing is called.
class HttpCall {
public:
    explicit HttpCall(HttpRequest request);
    ~HttpCall();
    HttpCall(const HttpCall&) = delete;
    HttpCall& operator=(const HttpCall&) = delete;

    // co_await call.Finished(): resumes in the routine step of the frame the reply came in.
    struct Awaiter {
        Runtime::ExternalWait* wait;
        bool await_ready() const noexcept { return wait->await_ready(); }
        void await_suspend(Runtime::RoutineHandle h) { wait->await_suspend(h); }
        void await_resume() const noexcept {}
    };
    Awaiter Finished() { return Awaiter{&wait_}; }
    bool Done() const { return wait_.completed; }
    HttpResponse& Response() { return response_; }

private:
    void Cancel();
    HttpResponse response_;
    std::weak_ptr<HttpClient> client_;
    TransferId id_ = 0;
    Runtime::ExternalWait wait_;
};

}  // namespace Net
