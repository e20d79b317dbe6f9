// The players' pictures from the verification: the default stands in until a download ends,
// and a download that ends late still replaces it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/GameConstants.h"
#include "runtime/ui/Sprite.h"
#include "session/ServerConnect.h"
#include "tests/session/SessionDevices.h"
#include "tests/support/TestPng.h"

using namespace Com::Zorvani::Pavrelo;
using Testing::SessionDevices;

TEST(Pictures, TheDefaultStandsInUntilTheDownloadEnds) {
    httplib::Server server;
    const std::string png = TestSupport::Png(4, 4);
    server.Get("/slow.png", [&](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));  // longer than the whole 3 s fill here
        res.set_content(png, "image/png");
    });
    server.set_keep_alive_max_count(1);  // no connection held open at the end
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });

    SessionDevices s;
    s.Run(0, [&] {
        auto reply = SessionDevices::Verified(0, 5);
        reply->response->opponentUser->dp = "http://127.0.0.1:" + std::to_string(port) + "/slow.png";
        s.Backend(0).verifyReply = reply;
    });
    s.Open(0);
    s.Seconds(1.5);  // verified: the own picture, with no address, is the default at once
    auto photos = [&] {
        return s.On<std::pair<const Runtime::Sprite*, const Runtime::Sprite*>>(0, [] {
            return std::make_pair(GameConstants::UserPhoto, GameConstants::OppPhoto);
        });
    };
    const Runtime::Sprite* fallback = s.On<const Runtime::Sprite*>(0, [] { return ServerConnect::SC->defaultSprite; });
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(photos().first, fallback);
    EXPECT_EQ(photos().second, nullptr) << "the opponent's picture is on its way";
    s.Seconds(3);
    EXPECT_EQ(photos().second, fallback) << "the default after 3 s";
    for (int i = 0; i < 200 && photos().second == fallback; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        s.Frames(1);
    }
    ASSERT_NE(photos().second, fallback) << "the download replaces the default when it ends";
    EXPECT_EQ(photos().second->width, 4);
    server.stop();
    serving.join();
}
