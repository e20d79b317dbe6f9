#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/http/HttpClient.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Sprite.h"

namespace Net {

// What came of one picture request: the sprite (registered in the device's resources under
// the address), or null with the reason.
struct PictureResult {
    const Runtime::Sprite* sprite = nullptr;
    std::string error;
    long status = 0;  // the HTTP status when the server answered with anything but 200
    explicit operator bool() const { return sprite != nullptr; }
};

struct PictureOptions {
    std::size_t maxBytes = 4 * 1024 * 1024;      // larger replies are refused
    std::chrono::milliseconds timeout{10000};    // real time, from the request to the decoded picture
    // The check of the server's certificate instead of the usual chain (pictures of the
    // game's own backend, whose key is pinned), and the pool its connections belong to.
    std::shared_ptr<CertificateHandler> certificateHandler;
    std::string poolKey;
};

// The device's loader of pictures by address (profile pictures, avatars, prize pictures):
//   Net::PictureLoader::Device().LoadInto(image, url);           // shows it when it comes
//   Net::PictureLoader::Device().Load(owner, url, [](const Net::PictureResult& r) { ... });
// A GET through the device's HTTP client, decoded with SDL2_image into an RGBA sprite. Kept
// in memory for the device's life and on disk (one file per address, named by the SHA-256
// of the address) in the cache folder. A request belongs to its owner: once the owner is
// destroyed its callback never runs, and a transfer nobody waits for any more is dropped.
// Several requests for one address share one transfer (and the options of the first).
class PictureLoader {
public:
    using Done = std::function<void(const PictureResult&)>;

    // The loader of this thread's device; a new one after World::ResetCurrent().
    static PictureLoader& Device();
    static void ResetDevice();

    PictureLoader();
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // A picture in memory or on disk, and an address that cannot be fetched (not http or
    // https), are answered at once, inside this call; otherwise `done` runs in a later frame,
    // on the game thread, exactly once, unless the owner died first.
    void Load(Runtime::Behaviour& owner, const std::string& url, Done done, PictureOptions options = {});
    // Sets the image's sprite when the picture arrives; on failure the image keeps the sprite
    // it has (the default picture), and the failure is logged.
    void LoadInto(Runtime::Image& image, const std::string& url, PictureOptions options = {});

    // Where pictures are kept on disk. By default the "pictures" folder next to the
    // settings file; empty: memory only.
    void SetCacheFolder(std::filesystem::path folder);
    std::filesystem::path CacheFolder() const;
    // Cached files older than this are fetched again.
    std::chrono::hours maxDiskAge{24 * 7};

    // The disk file that holds (or would hold) the picture of this address; empty without
    // a cache folder.
    std::filesystem::path CacheFileFor(const std::string& url) const;
    std::size_t Pending() const { return pending_.size(); }

private:
    struct Waiter {
        Runtime::Handle<Runtime::Behaviour> owner;
        Done done;
    };
    struct Fetch {
        TransferId transfer = 0;
        std::chrono::steady_clock::time_point deadline;
        std::size_t maxBytes = 0;
        std::vector<Waiter> waiters;
    };
    void Attach();
    void Sweep();  // per frame: drops dead waiters and overdue transfers
    void Finish(const std::string& url, PictureResult result);
    void OnReply(const std::string& url, HttpResponse& reply);
    const Runtime::Sprite* FromDisk(const std::string& url);
    void ToDisk(const std::string& url, const std::string& bytes);
    std::weak_ptr<HttpClient> client_;

    std::unordered_map<std::string, const Runtime::Sprite*> memory_;
    std::unordered_map<std::string, Fetch> pending_;
    std::filesystem::path cacheFolder_;
    bool cacheFolderChosen_ = false;
    Runtime::Handle<Runtime::Node> worldRoot_;
    Runtime::World::HookId hook_ = 0;
};

// Decodes picture bytes (PNG, JPEG...) into an RGBA sprite with the given path; false when
// they are not a picture SDL2_image can read.
bool DecodePicture(const std::string& bytes, Runtime::Sprite& out);

}  // namespace Net
