#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/http/HttpRequest.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"

namespace Net {

class CurlMulti;
using TransferId = std::uint64_t;

// The device's HTTP client: one libcurl multi handle, polled once per frame on the game
// thread at the start of the frame (input stage), so completions run there and nowhere
// else. Connections are kept alive and reused between requests; names are resolved by
// curl's threaded resolver and no signals are used. Each request carries its own limits
// (HttpRequest: connect, whole request, stalled transfer, reply size); hitting one ends it
// as a reply that never came.
class HttpClient : public std::enable_shared_from_this<HttpClient> {
public:
    using Completion = std::function<void(HttpResponse&)>;

    // The client of this thread's device; a new one after World::ResetCurrent().
    static HttpClient& Device();
    // Drops this device's client: its transfers end without completions and its pooled
    // connections close.
    static void ResetDevice();

    HttpClient();
    ~HttpClient();  // open transfers end without their completions
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a transfer; `done` runs once, during a later poll, unless cancelled first.
    TransferId Send(HttpRequest request, Completion done);
    // Removes the transfer; its completion never runs. Unknown ids are ignored.
    void Cancel(TransferId id);
    // One frame's work: drive ready sockets and due timers, then hand over the finished.
    void Poll();
    std::size_t InFlight() const { return transfers_.size(); }
    std::weak_ptr<HttpClient> Weak() { return weak_from_this(); }

private:
    struct Transfer;
    friend struct FetchCallbacks;  // the browser build's request callbacks
    void Attach(Runtime::World& world);
    std::shared_ptr<CurlMulti> MultiFor(const HttpRequest& request);
    void Finish(Transfer& t, int code);

    std::unordered_map<TransferId, std::unique_ptr<Transfer>> transfers_;
    std::shared_ptr<CurlMulti> multi_;
    std::vector<std::shared_ptr<CurlMulti>> retiring_;  // older pools, until their transfers end
    std::vector<TransferId> notStarted_;
    std::string poolKey_;
    TransferId lastId_ = 0;
    Runtime::Handle<Runtime::Node> worldRoot_;  // empty once the device's world is gone
    Runtime::World::HookId hook_ = 0;
};

}  // namespace Net
