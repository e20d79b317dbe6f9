/*
 * Sends HTTP requests through libcurl without blocking the game thread and hands the replies over
 * once a frame. Send builds a Transfer that owns the request, the easy handle and the response,
 * and puts it on the current connection pool; Poll drives the pools, Finish turns curl's result
 * into a response, and then the completions run. The transfer map owns the open transfers, so
 * erasing an entry detaches it from curl and drops its completion.
 */
#include "net/http/HttpClient.h"

#include <curl/curl.h>

#include <cstdio>
#include <algorithm>
#include <mutex>

#include "net/http/CertificateHook.h"
#include "net/http/CurlMulti.h"

namespace Net {

namespace {

// Clients exist per thread but curl's global set-up is per process, so the first client made does
// it and the others wait for it.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct FileCloser {
    void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};

}  // namespace

struct HttpClient::Transfer {
    TransferId id = 0;
    CURL* easy = nullptr;
    std::shared_ptr<CurlMulti> multi;
    HttpRequest request;
    HttpResponse response;
    Completion done;
    curl_slist* headers = nullptr;
    std::unique_ptr<std::FILE, FileCloser> file;
    bool finished = false;
    bool overCap = false;  // the body went past request.maxReplyBytes
    std::size_t received = 0;
    char error[CURL_ERROR_SIZE] = {};

    // The easy handle must leave the multi handle before it is cleaned up, and the header list is
    // freed last because the handle still points to it. A finished transfer is no longer on its
    // multi handle, or never was, so Remove is skipped.
    ~Transfer() {
        if (easy && multi && !finished) multi->Remove(easy);
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t n = size * count;
        std::size_t cap = t->request.maxReplyBytes;
        // Comparing with the room left avoids an overflow in the sum. With a cap of 100 and 90
        // received, a chunk of 10 passes and one of 11 ends the transfer. A cap of 0 turns the
        // check off.
        if (cap && (t->received > cap || n > cap - t->received)) {
            t->overCap = true;
            return 0;  // ends the transfer
        }
        t->received += n;
        // Returning fewer bytes than curl offered makes it fail the transfer, so a file that did
        // not open or a short write ends as an error.
        if (t->request.outputFile) return t->file ? std::fwrite(data, 1, n, t->file.get()) : 0;
        t->response.body.append(data, n);
        return n;
    }
};

namespace {
thread_local std::shared_ptr<HttpClient> deviceClient;
}

void HttpClient::ResetDevice() { deviceClient.reset(); }

HttpClient& HttpClient::Device() {
    auto& client = deviceClient;
    auto& world = Runtime::World::Current();
    // A root that differs from the current world's means the old client's poll hook belongs to a
    // world that was replaced, so a new client is made and hooked in.
    if (!client || client->worldRoot_.Get() != &world.PersistentRoot()) {
        client.reset();
        client = std::make_shared<HttpClient>();
        client->Attach(world);
    }
    return *client;
}

HttpClient::HttpClient() {
    GlobalInit();
    multi_ = std::make_shared<CurlMulti>();
}

HttpClient::~HttpClient() {
    transfers_.clear();
    if (auto* root = worldRoot_.Get(); root && hook_) Runtime::World::Current().RemoveHook(hook_);
}

void HttpClient::Attach(Runtime::World& world) {
    worldRoot_ = Runtime::Handle<Runtime::Node>(&world.PersistentRoot());
    hook_ = world.AddHook(Runtime::FrameStage::Input, [this] { Poll(); });
}

// An empty key takes the current pool and leaves the remembered key alone. Going from key "a" to
// "b" starts a new pool; the old one is kept in retiring_ only if transfers still run on it.
std::shared_ptr<CurlMulti> HttpClient::MultiFor(const HttpRequest& request) {
    if (!request.poolKey.empty() && request.poolKey != poolKey_) {
        if (!poolKey_.empty()) {
            // Connections checked under the old key must not serve the new one.
            if (multi_->Count() > 0) retiring_.push_back(std::move(multi_));
            multi_ = std::make_shared<CurlMulti>();
        }
        poolKey_ = request.poolKey;
    }
    return multi_;
}

TransferId HttpClient::Send(HttpRequest request, Completion done) {
    auto t = std::make_unique<Transfer>();
    t->id = ++lastId_;
    t->request = std::move(request);
    t->done = std::move(done);
    t->multi = MultiFor(t->request);
    t->easy = curl_easy_init();
    CURL* e = t->easy;
    const HttpRequest& r = t->request;

    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // Poll gets back from curl's handle to the Transfer through this pointer. It stays valid when
    // the unique_ptr moves into the map, since the Transfer itself does not move.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Curl reads 0 as its default connect limit, and as no limit for the whole request, so both
    // are raised to at least 1 ms.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<long long>(1, r.connectTimeout.count())));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(1, r.requestTimeout.count())));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, r.lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(r.lowSpeedTime.count()));
    if (r.method == HttpMethod::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        // Curl keeps this pointer without copying the body, so the request must live as long as
        // the transfer. The size set above lets the body contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.c_str());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    bool headersSafe = true;
    for (const auto& [name, value] : r.headers) {
        // A line break in a header would let outside text (a token from the host app) add
        // headers of its own.
        if ((name + value).find_first_of("\r\n") != std::string::npos || name.find(':') != std::string::npos) {
            headersSafe = false;
            continue;
        }
        // Curl drops a header written as "Name:" with nothing after it; "Name;" is its form for
        // sending one with an empty value.
        t->headers = curl_slist_append(t->headers, (value.empty() ? name + ";" : name + ": " + value).c_str());
    }
    t->headers = curl_slist_append(t->headers, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (!r.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, r.caFile.c_str());
    if (t->request.certificateHandler) {
        AttachCertificateHandler(e, &t->request.certificateHandler);
        if (r.caFile.empty()) {
            // The handler replaces the chain check: loading the system's roots for every
            // new connection would only cost time.
            curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
            curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
        }
    } else {
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    }
    if (r.maxReplyBytes)  // a declared length over the cap ends the transfer before the body is read
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxReplyBytes));
    if (r.outputFile) t->file.reset(std::fopen(r.outputFile->c_str(), "wb"));

    TransferId id = t->id;
    // A refused request still gets an id and a map entry, so its completion runs from a later Poll
    // and not inside Send, before the caller has the id.
    if (!headersSafe || !t->multi->Add(e)) {
        t->finished = true;  // never attached; reported as a connection failure at the next poll
        t->response.error = headersSafe ? "could not start the transfer" : "a header with a line break was refused";
        notStarted_.push_back(id);
    }
    transfers_.emplace(id, std::move(t));
    return id;
}

void HttpClient::Cancel(TransferId id) { transfers_.erase(id); }

void HttpClient::Finish(Transfer& t, int code) {
    t.multi->Remove(t.easy);
    t.finished = true;
    t.file.reset();  // flushed before the completion reads the file
    if (code == CURLE_OK) {
        t.response.connected = true;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.response.status);
    } else {
        t.response.connected = false;
        t.response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        t.response.body.clear();
        // Stopping in Write reaches curl as a plain write error, so overCap is tested first to
        // report the real cause.
        if (t.overCap || code == CURLE_FILESIZE_EXCEEDED)
            t.response.error = "the reply body is larger than " + std::to_string(t.request.maxReplyBytes) + " bytes";
        else
            t.response.error = t.error[0] ? t.error : curl_easy_strerror(static_cast<CURLcode>(code));
    }
}

void HttpClient::Poll() {
    std::vector<std::pair<CURL*, CURLcode>> ended;
    multi_->Drive(ended);
    for (auto& old : retiring_) old->Drive(ended);
    std::vector<TransferId> ready;
    for (auto& [easy, code] : ended) {
        Transfer* t = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t || t->finished) continue;
        Finish(*t, code);
        ready.push_back(t->id);
    }
    ready.insert(ready.end(), notStarted_.begin(), notStarted_.end());
    notStarted_.clear();
    // A transfer that ended in this poll still shares its pool until it is handed over below, so
    // that pool is dropped in a later poll at the earliest.
    std::erase_if(retiring_, [](const auto& m) { return m.use_count() == 1 && m->Count() == 0; });

    // A completion may cancel or start other transfers: look each one up as it comes.
    for (TransferId id : ready) {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) continue;
        // The transfer leaves the map before its completion runs, so cancelling its own id there
        // does nothing. The response lives only until the completion returns.
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers_.erase(it);
        if (t->done) t->done(t->response);
    }
}

}  // namespace Net
