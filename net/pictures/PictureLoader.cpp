/*
 * Loads pictures by address, trying memory, then the disk cache, then the network. Load joins
 * requests for an address already being fetched, so one transfer can serve several waiters.
 * OnReply decodes and stores the picture, and Finish answers the waiters whose owners are still
 * alive. Sweep, run each frame once Device has attached the loader, drops abandoned fetches and
 * ends overdue ones.
 */
#include "net/pictures/PictureLoader.h"

#include <openssl/sha.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/SettingsStore.h"

namespace Net {

namespace {

thread_local std::unique_ptr<PictureLoader> deviceLoader;

bool Fetchable(const std::string& url) { return url.starts_with("https://") || url.starts_with("http://"); }

// An owner counts as gone as soon as it or its node is marked for destruction, even while the
// handle still resolves.
bool Alive(const Runtime::Handle<Runtime::Behaviour>& owner) {
    Runtime::Behaviour* b = owner.Get();
    return b && !b->IsPendingDestroy() && !b->node().IsPendingDestroy();
}

// Each byte gives two digits, high half first: 0xA7 becomes "a7". The fixed-length result makes a
// valid file name from any address.
std::string Sha256Hex(const std::string& text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : digest) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

}  // namespace

PictureLoader& PictureLoader::Device() {
    auto& world = Runtime::World::Current();
    if (!deviceLoader || deviceLoader->worldRoot_.Get() != &world.PersistentRoot()) {
        deviceLoader.reset();
        deviceLoader = std::make_unique<PictureLoader>();
        deviceLoader->Attach();
    }
    return *deviceLoader;
}

void PictureLoader::ResetDevice() { deviceLoader.reset(); }

PictureLoader::PictureLoader() = default;

PictureLoader::~PictureLoader() {
    // The transfers' completions capture `this`, so they are cancelled before the loader goes. The
    // weak pointer covers a client that was destroyed first.
    if (auto client = client_.lock())
        for (auto& [url, fetch] : pending_) client->Cancel(fetch.transfer);
    if (worldRoot_.Get() && hook_) Runtime::World::Current().RemoveHook(hook_);
}

void PictureLoader::Attach() {
    auto& world = Runtime::World::Current();
    worldRoot_ = Runtime::Handle<Runtime::Node>(&world.PersistentRoot());
    hook_ = world.AddHook(Runtime::FrameStage::Input, [this] { Sweep(); });
}

// Choosing an empty path turns the disk cache off, because CacheFileFor then returns no file.
void PictureLoader::SetCacheFolder(std::filesystem::path folder) {
    cacheFolder_ = std::move(folder);
    cacheFolderChosen_ = true;
}

// Without a chosen folder the cache sits beside the settings file: "/data/app/settings" gives
// "/data/app/pictures". With no settings file there is no disk cache.
std::filesystem::path PictureLoader::CacheFolder() const {
    if (cacheFolderChosen_) return cacheFolder_;
    const auto& settings = Runtime::SettingsStore::Device().File();
    return settings.empty() ? std::filesystem::path() : settings.parent_path() / "pictures";
}

std::filesystem::path PictureLoader::CacheFileFor(const std::string& url) const {
    std::filesystem::path folder = CacheFolder();
    if (folder.empty()) return {};
    return folder / (Sha256Hex(url) + ".picture");
}

// `done` may run before this returns: a cached picture or an unusable address is answered at once,
// while a download is answered from a later frame. Callers must have their state ready before the
// call.
void PictureLoader::Load(Runtime::Behaviour& owner, const std::string& url, Done done, PictureOptions options) {
    if (auto it = memory_.find(url); it != memory_.end()) {
        done(PictureResult{it->second, {}});
        return;
    }
    if (!Fetchable(url)) {
        done(PictureResult{nullptr, "not a picture address: \"" + url + "\""});
        return;
    }
    if (const Runtime::Sprite* s = FromDisk(url)) {
        done(PictureResult{s, {}});
        return;
    }
    Waiter waiter{Runtime::Handle<Runtime::Behaviour>(&owner), std::move(done)};
    // A later caller shares the running fetch, so the first caller's timeout, size cap and
    // certificate handler apply and its own go unused.
    if (auto it = pending_.find(url); it != pending_.end()) {
        it->second.waiters.push_back(std::move(waiter));
        return;
    }
    HttpRequest request;
    request.url = url;
    request.maxReplyBytes = options.maxBytes;
    request.certificateHandler = options.certificateHandler;
    if (!options.poolKey.empty()) request.poolKey = options.poolKey;
    Fetch& fetch = pending_[url];
    fetch.deadline = std::chrono::steady_clock::now() + options.timeout;
    fetch.maxBytes = options.maxBytes;
    fetch.waiters.push_back(std::move(waiter));
    HttpClient& client = HttpClient::Device();
    client_ = client.Weak();
    // Send does not complete inside the call, so the entry is still pending when its id is stored.
    fetch.transfer = client.Send(std::move(request), [this, url](HttpResponse& reply) { OnReply(url, reply); });
}

// The image is both the owner, whose end drops the request, and the target. On failure its current
// sprite stays and the error is logged.
void PictureLoader::LoadInto(Runtime::Image& image, const std::string& url, PictureOptions options) {
    Load(image, url,
         [target = Runtime::Handle<Runtime::Image>(&image), url](const PictureResult& r) {
             if (!r) Runtime::Log::Error("Picture " + url + ": " + r.error);
             else if (target) target->sprite = r.sprite;
         },
         options);
}

void PictureLoader::OnReply(const std::string& url, HttpResponse& reply) {
    auto it = pending_.find(url);
    if (it == pending_.end()) return;
    // The transfer has ended. Client ids start at 1, so cancelling 0 does nothing.
    it->second.transfer = 0;
    if (!reply.connected) return Finish(url, {nullptr, reply.error});
    // Other success codes such as 204 are failures here too, and the status is passed on in the
    // result.
    if (reply.status != 200) return Finish(url, {nullptr, "HTTP status " + std::to_string(reply.status), reply.status});
    Runtime::Sprite sprite;
    if (!DecodePicture(reply.body, sprite)) return Finish(url, {nullptr, "the reply is not a picture"});
    sprite.path = url;
    const Runtime::Sprite& kept = Runtime::Resources::Device().Register(std::move(sprite));
    memory_[url] = &kept;
    // The reply is stored as received, not as pixels, so FromDisk has to decode it again.
    ToDisk(url, reply.body);
    Finish(url, {&kept, {}});
}

void PictureLoader::Finish(const std::string& url, PictureResult result) {
    auto it = pending_.find(url);
    if (it == pending_.end()) return;
    Fetch fetch = std::move(it->second);
    pending_.erase(it);  // before the callbacks: they may ask for the same address again
    for (Waiter& w : fetch.waiters)
        if (Alive(w.owner)) w.done(result);
}

void PictureLoader::Sweep() {
    if (pending_.empty()) return;
    auto now = std::chrono::steady_clock::now();
    auto client = client_.lock();
    // Overdue addresses are copied and handled after the loop, because Finish erases entries and
    // its callbacks may add new ones during the walk.
    std::vector<std::string> overdue;
    for (auto it = pending_.begin(); it != pending_.end();) {
        Fetch& f = it->second;
        // Dead waiters go before the deadline check, so a fetch nobody wants is cancelled without
        // being reported as timed out.
        std::erase_if(f.waiters, [](const Waiter& w) { return !Alive(w.owner); });
        if (f.waiters.empty()) {  // nobody waits any more: the transfer goes
            if (client) client->Cancel(f.transfer);
            it = pending_.erase(it);
            continue;
        }
        if (now >= f.deadline) overdue.push_back(it->first);
        ++it;
    }
    for (const std::string& url : overdue) {
        if (client) client->Cancel(pending_[url].transfer);
        Finish(url, {nullptr, "timed out"});
    }
}

// A missing, too old, too large or undecodable file gives null, and Load goes on to the network,
// where a good reply overwrites the file.
const Runtime::Sprite* PictureLoader::FromDisk(const std::string& url) {
    std::filesystem::path file = CacheFileFor(url);
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto written = std::filesystem::last_write_time(file, ec);
    // Age counts from the last write; reading a picture does not extend its life.
    if (ec || std::filesystem::file_time_type::clock::now() - written > maxDiskAge) return nullptr;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Runtime::Sprite sprite;
    // The size limit is the default one from PictureOptions, not the one the caller passed to
    // Load.
    if (bytes.size() > PictureOptions{}.maxBytes || !DecodePicture(bytes, sprite)) return nullptr;
    sprite.path = url;
    const Runtime::Sprite& kept = Runtime::Resources::Device().Register(std::move(sprite));
    memory_[url] = &kept;
    return &kept;
}

// Disk errors are not reported: the picture is already in memory, and a failed write only means it
// is fetched again later.
void PictureLoader::ToDisk(const std::string& url, const std::string& bytes) {
    std::filesystem::path file = CacheFileFor(url);
    if (file.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Written aside and renamed, so a reader never sees half a picture.
    std::filesystem::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::filesystem::remove(part, ec);
            return;
        }
    }
    // The block above has closed the stream by now, so its buffered bytes are written out before
    // the rename.
    std::filesystem::rename(part, file, ec);
    if (ec) std::filesystem::remove(part, ec);
}

}  // namespace Net
