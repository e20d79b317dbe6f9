/*
 * Drives the device's PictureLoader against a local plain HTTP server and checks what callers
 * receive, how often the server was asked and what lies on disk. The fixture gives each test a
 * fresh cache folder, a new world with an owner in it, and the request counter hits. An answer
 * that needs a transfer arrives while the test steps frames, whereas one from memory or disk
 * arrives inside Load. This is why some checks follow Load directly and others wait in StepUntil.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "net/http/HttpClient.h"
#include "net/pictures/PictureLoader.h"
#include "runtime/core/World.h"
#include "tests/support/Frames.h"
#include "tests/support/TestPng.h"

using namespace std::chrono_literals;
using Net::PictureLoader;
using Net::PictureResult;
using TestSupport::Png;
using TestSupport::StepUntil;

namespace {

// Adds nothing to Behaviour; it gives Load a component whose destruction should end the request.
class Owner : public Runtime::Behaviour {};

class PictureLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::World::ResetCurrent();
        // The process id and the test's name keep runs apart in the shared temporary folder.
        // Whatever an earlier run left there is removed, or a first load could be answered from
        // disk and hits would stay at 0.
        folder = std::filesystem::temp_directory_path() / ("ludo-pictures-" + std::to_string(::getpid()) + "-" +
                                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        PictureLoader::Device().SetCacheFolder(folder);
        server.Get("/a.png", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content(Png(3, 2, 200), "image/png");
        });
        server.Get("/text", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content("hello", "text/plain");
        });
        server.Get("/huge", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            // 5 MiB is 5242880 bytes, above the default cap of 4194304, and set_content announces
            // that length up front.
            res.set_content(std::string(5 * 1024 * 1024, 'x'), "image/png");
        });
        server.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;  // no length announced: the cap ends it while it streams
            res.set_chunked_content_provider("image/png", [](std::size_t, httplib::DataSink& sink) {
                // The provider never calls done(), so it is asked for block after block until a
                // write fails because the client hung up. Two blocks (131072 bytes) pass the
                // 102400 cap; the default cap is reached exactly by 64 blocks and passed by the
                // 65th.
                static const std::string block(64 * 1024, 'x');
                return sink.write(block.data(), block.size());
            });
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            // Longer than the 200 ms limit in the failure table, and shorter than the 900 ms that
            // the owner test waits for a late answer.
            std::this_thread::sleep_for(800ms);
            res.set_content(Png(1, 1, 1), "image/png");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(100us);
        owner = &Runtime::World::Current().SceneRoot().CreateChild("owner").AddComponent<Owner>();
    }
    // The loader and the client are reset while the server still runs. stop() must come before
    // join(), since listen_after_bind returns only once the server is stopped.
    void TearDown() override {
        PictureLoader::ResetDevice();
        Net::HttpClient::ResetDevice();
        Runtime::World::ResetCurrent();
        server.stop();
        thread.join();
        std::filesystem::remove_all(folder);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Counted on the server's threads and read by the test, hence atomic.
    std::atomic<int> hits{0};
    std::filesystem::path folder;
    // Lives in the world's scene tree, so the fixture doesn't delete it.
    Owner* owner = nullptr;
};

TEST_F(PictureLoaderTest, OneTransferServesEveryWaiterThenMemoryAndDiskAnswerAtOnce) {
    auto& loader = PictureLoader::Device();
    std::vector<PictureResult> got;
    auto keep = [&](const PictureResult& r) { got.push_back(r); };
    loader.Load(*owner, Url("/a.png"), keep);
    // Asked while the first transfer is still under way, so it joins that one: two answers, one
    // hit.
    loader.Load(*owner, Url("/a.png"), keep);
    EXPECT_TRUE(got.empty()) << "a fetch is answered in a later frame";
    ASSERT_TRUE(StepUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(hits, 1);
    ASSERT_TRUE(got[0]) << got[0].error;
    // Compares pointers: both callers must share one sprite, not hold two equal ones.
    EXPECT_EQ(got[0].sprite, got[1].sprite);
    EXPECT_EQ(got[0].sprite->width, 3);
    EXPECT_EQ(got[0].sprite->height, 2);
    EXPECT_EQ(got[0].sprite->rgba.at(0), 200);
    EXPECT_EQ(got[0].sprite->path, Url("/a.png"));

    loader.Load(*owner, Url("/a.png"), keep);
    ASSERT_EQ(got.size(), 3u) << "in memory: answered inside the call";
    EXPECT_EQ(got[2].sprite, got[0].sprite);

    // On disk under a name made from the address's hash, never from its text.
    std::filesystem::path file = loader.CacheFileFor(Url("/a.png"));
    EXPECT_EQ(file.parent_path(), folder);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(file.filename().string().find("a.png"), std::string::npos);
    EXPECT_EQ(file.stem().string().size(), 64u);

    // A new device's loader finds it on disk: no request.
    PictureLoader::ResetDevice();
    // The reset drops what was in memory, and the new loader must be pointed at the same folder
    // before it can find the file.
    PictureLoader::Device().SetCacheFolder(folder);
    PictureResult again;
    PictureLoader::Device().Load(*owner, Url("/a.png"), [&](const PictureResult& r) { again = r; });
    // Checked with no frame stepped in between, so the disk answer must have come inside Load.
    ASSERT_TRUE(again);
    EXPECT_EQ(again.sprite->width, 3);
    EXPECT_EQ(hits, 1);

    // A damaged file is fetched again.
    PictureLoader::ResetDevice();
    PictureLoader::Device().SetCacheFolder(folder);
    // Spoiled after the reset: with the picture still in memory, the file would not be read at
    // all.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "garbage";
    PictureResult refetched;
    PictureLoader::Device().Load(*owner, Url("/a.png"), [&](const PictureResult& r) { refetched = r; });
    EXPECT_FALSE(refetched) << "not answered from the damaged file";
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(refetched); }));
    EXPECT_EQ(hits, 2);

    // So is one older than a week.
    PictureLoader::ResetDevice();
    PictureLoader::Device().SetCacheFolder(folder);
    // Eight days back is one day past the limit, while the file's content is left as it was.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 8));
    PictureResult renewed;
    PictureLoader::Device().Load(*owner, Url("/a.png"), [&](const PictureResult& r) { renewed = r; });
    EXPECT_FALSE(renewed);
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(renewed); }));
    EXPECT_EQ(hits, 3);
}

TEST_F(PictureLoaderTest, FailuresEndWithTheReasonAndNoSprite) {
    // In the rows below, empty options mean the default cap of 4194304 bytes; 100 * 1024 gives the
    // 102400 in the fifth reason. The status is nonzero only where the HTTP status is itself the
    // failure, so "/text", answered with 200, still expects 0.
    struct Case {
        std::string url;
        Net::PictureOptions options;
        std::string error;  // part of the reason
        long status;
    } cases[] = {
        {Url("/missing.png"), {}, "HTTP status 404", 404},
        {Url("/text"), {}, "not a picture", 0},
        {Url("/huge"), {}, "larger than 4194304 bytes", 0},
        {Url("/endless"), {}, "larger than 4194304 bytes", 0},
        {Url("/endless"), {100 * 1024, std::chrono::milliseconds(10000)}, "larger than 102400 bytes", 0},
        {Url("/slow"), {4 * 1024 * 1024, 200ms}, "timed out", 0},
        {"file:///etc/passwd", {}, "not a picture address", 0},
        {"", {}, "not a picture address", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Tells "not answered yet" from "answered with a failure"; a plain PictureResult would be
        // false in both cases.
        std::optional<PictureResult> got;
        PictureLoader::Device().Load(*owner, c.url, [&](const PictureResult& r) { got = r; }, c.options);
        ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
        EXPECT_FALSE(*got);
        EXPECT_NE(got->error.find(c.error), std::string::npos) << got->error;
        EXPECT_EQ(got->status, c.status);
        EXPECT_EQ(PictureLoader::Device().Pending(), 0u);
        // A failure must leave no file behind, or a later load could take it for a cached picture.
        EXPECT_FALSE(std::filesystem::exists(PictureLoader::Device().CacheFileFor(c.url)));
    }
}

TEST_F(PictureLoaderTest, ARequestDiesWithItsOwner) {
    // The image itself owns the request made for it.
    auto& image = Runtime::World::Current().SceneRoot().CreateChild("image").AddComponent<Runtime::Image>();
    // Both requests are for one address but have different owners, so the transfer may be dropped
    // only after the image and the owner are both gone.
    PictureLoader::Device().LoadInto(image, Url("/slow"));
    bool called = false;
    PictureLoader::Device().Load(*owner, Url("/slow"), [&](const PictureResult&) { called = true; });
    image.node().Destroy();
    owner->Destroy();
    Runtime::World::Current().Step();
    Runtime::World::Current().Step();
    EXPECT_EQ(PictureLoader::Device().Pending(), 0u) << "nobody waits: the transfer is dropped";
    EXPECT_EQ(Net::HttpClient::Device().InFlight(), 0u);
    // Outlasts the server's 800 ms, so a reply that was not dropped would be in by now, and the
    // frames below would give it the chance to reach the callback.
    std::this_thread::sleep_for(900ms);
    for (int i = 0; i < 20; ++i) Runtime::World::Current().Step();
    EXPECT_FALSE(called);
}

TEST_F(PictureLoaderTest, LoadIntoShowsThePictureAndKeepsTheDefaultOnFailure) {
    auto& root = Runtime::World::Current().SceneRoot();
    Runtime::Sprite fallback;
    fallback.path = "Default";
    // The test compares sprite pointers, so it keeps the address of the registered sprite, not of
    // the local one.
    const Runtime::Sprite* def = &Runtime::Resources::Device().Register(fallback);
    auto& shown = root.CreateChild("shown").AddComponent<Runtime::Image>();
    auto& kept = root.CreateChild("kept").AddComponent<Runtime::Image>();
    shown.sprite = kept.sprite = def;
    PictureLoader::Device().LoadInto(shown, Url("/a.png"));
    PictureLoader::Device().LoadInto(kept, Url("/text"));
    // Waits for both requests to settle, whether they succeed or fail.
    ASSERT_TRUE(StepUntil([&] { return PictureLoader::Device().Pending() == 0; }));
    ASSERT_NE(shown.sprite, def);
    EXPECT_EQ(shown.sprite->path, Url("/a.png"));
    EXPECT_EQ(kept.sprite, def);
}

}  // namespace
