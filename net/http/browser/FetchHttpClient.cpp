// The device's HTTP client in the browser: the same Net::HttpClient, over emscripten_fetch
// (the page's XMLHttpRequest). The browser makes the connections and checks the server's
// certificate against its own authorities and the host name; a request's certificate
// handler, pool key and extra roots have no part here. Replies arrive between frames and
// are handed over in the next Poll, as on the desktop.
#include "net/http/HttpClient.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Net {

struct HttpClient::Transfer {
    TransferId id = 0;
    HttpRequest request;
    HttpResponse response;
    Completion done;
    bool finished = false;
};

namespace {

thread_local std::shared_ptr<HttpClient> deviceClient;

// What a browser request knows of its client: it outlives a cancelled transfer or a
// client that is gone, and only the request's own callback frees it.
struct Ticket {
    std::weak_ptr<HttpClient> client;
    TransferId id = 0;
};

}  // namespace

// The fetch callbacks, with the client's private state. A request that ended waits in
// notStarted_ (here: ended, not yet handed over) for the next Poll.
struct FetchCallbacks {
    static void Ended(emscripten_fetch_t* fetch) {
        auto* ticket = static_cast<Ticket*>(fetch->userData);
        if (auto client = ticket->client.lock()) Keep(*client, ticket->id, *fetch);
        emscripten_fetch_close(fetch);  // the request has ended: nothing touches `fetch` again
        delete ticket;
    }
    static void Keep(HttpClient& client, TransferId id, const emscripten_fetch_t& fetch);
};

void HttpClient::ResetDevice() { deviceClient.reset(); }

HttpClient& HttpClient::Device() {
    auto& client = deviceClient;
    auto& world = Runtime::World::Current();
    if (!client || client->worldRoot_.Get() != &world.PersistentRoot()) {
        client.reset();
        client = std::make_shared<HttpClient>();
        client->Attach(world);
    }
    return *client;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    transfers_.clear();
    if (auto* root = worldRoot_.Get(); root && hook_) Runtime::World::Current().RemoveHook(hook_);
}

void HttpClient::Attach(Runtime::World& world) {
    worldRoot_ = Runtime::Handle<Runtime::Node>(&world.PersistentRoot());
    hook_ = world.AddHook(Runtime::FrameStage::Input, [this] { Poll(); });
}

TransferId HttpClient::Send(HttpRequest request, Completion done) {
    auto t = std::make_unique<Transfer>();
    t->id = ++lastId_;
    t->request = std::move(request);
    t->done = std::move(done);
    const HttpRequest& r = t->request;
    const TransferId id = t->id;

    // A line break in a header would let outside text (a token from the host app) add
    // headers of its own; the browser would also refuse the whole request for it.
    std::vector<const char*> headers;
    bool headersSafe = true;
    for (const auto& [name, value] : r.headers) {
        if ((name + value).find_first_of("\r\n") != std::string::npos || name.find(':') != std::string::npos ||
            name.empty()) {
            headersSafe = false;
            continue;
        }
        headers.push_back(name.c_str());
        headers.push_back(value.c_str());
    }
    headers.push_back(nullptr);

    if (!headersSafe) {
        t->finished = true;  // reported as a connection failure at the next poll
        t->response.error = "a header with a line break was refused";
        notStarted_.push_back(id);
        transfers_.emplace(id, std::move(t));
        return id;
    }

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, r.method == HttpMethod::Post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = headers.data();  // copied into the request when it is made
    if (r.method == HttpMethod::Post) {
        attr.requestData = r.body.data();  // copied too
        attr.requestDataSize = r.body.size();
    }
    attr.timeoutMSecs = static_cast<unsigned>(std::max<long long>(1, r.requestTimeout.count()));
    attr.onsuccess = &FetchCallbacks::Ended;
    attr.onerror = &FetchCallbacks::Ended;
    attr.userData = new Ticket{weak_from_this(), id};
    transfers_.emplace(id, std::move(t));
    emscripten_fetch(&attr, transfers_[id]->request.url.c_str());
    return id;
}

void FetchCallbacks::Keep(HttpClient& client, TransferId id, const emscripten_fetch_t& fetch) {
    auto it = client.transfers_.find(id);
    if (it == client.transfers_.end()) return;  // cancelled meanwhile
    HttpClient::Transfer& t = *it->second;
    t.finished = true;
    const std::size_t size = static_cast<std::size_t>(fetch.numBytes);
    const std::size_t cap = t.request.maxReplyBytes;
    // Status 0: no reply at all (no network, refused, the browser's certificate check, a
    // time-out). Any other status is the server's answer, errors included.
    if (fetch.status == 0) {
        t.response.connected = false;
        t.response.error = fetch.statusText[0] ? fetch.statusText : "no reply from the server";
    } else if (cap && size > cap) {
        t.response.connected = false;
        t.response.error = "the reply body is larger than " + std::to_string(cap) + " bytes";
    } else {
        t.response.connected = true;
        t.response.status = fetch.status;
        if (t.request.outputFile) {
            std::FILE* f = std::fopen(t.request.outputFile->c_str(), "wb");
            if (f) {
                std::fwrite(fetch.data, 1, size, f);
                std::fclose(f);
            }
        } else if (fetch.data) {
            t.response.body.assign(fetch.data, size);
        }
    }
    client.notStarted_.push_back(id);
}

void HttpClient::Cancel(TransferId id) { transfers_.erase(id); }

void HttpClient::Poll() {
    std::vector<TransferId> ready;
    ready.swap(notStarted_);
    // A completion may cancel or start other transfers: look each one up as it comes.
    for (TransferId id : ready) {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers_.erase(it);
        if (t->done) t->done(t->response);
    }
}

}  // namespace Net
