// The players' pictures from the verification: an avatar chosen for the player stands in
// until a download ends, and a download that ends late still replaces it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/GameConstants.h"
#include "engine/PlayerPictures.h"
#include "runtime/ui/Sprite.h"
#include "session/ServerConnect.h"
#include "tests/session/SessionDevices.h"
#include "tests/support/TestPng.h"

using namespace Com::Zorvani::Pavrelo;
using Testing::SessionDevices;

TEST(Pictures, AnAvatarStandsInUntilTheDownloadEnds) {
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
    s.Seconds(1.5);  // verified: the own picture, with no address, is the player's avatar
    auto photos = [&] {
        return s.On<std::pair<const Runtime::Sprite*, const Runtime::Sprite*>>(0, [] {
            return std::make_pair(PlayerPictures::Own(), PlayerPictures::Opponent());
        });
    };
    const Runtime::Sprite* grey = s.On<const Runtime::Sprite*>(0, [] { return ServerConnect::SC->defaultSprite; });
    ASSERT_NE(photos().first, nullptr);
    EXPECT_NE(photos().first, grey);
    EXPECT_EQ(photos().first->path.rfind("Avatars/Avatar_", 0), 0u) << photos().first->path;
    const Runtime::Sprite* standIn = photos().second;
    ASSERT_NE(standIn, nullptr) << "an avatar stands in while the opponent's picture is on its way";
    EXPECT_EQ(standIn->path.rfind("Avatars/Avatar_", 0), 0u) << standIn->path;
    s.Seconds(3);
    EXPECT_EQ(photos().second, standIn) << "the same avatar all along";
    for (int i = 0; i < 200 && photos().second == standIn; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        s.Frames(1);
    }
    ASSERT_NE(photos().second, standIn) << "the download replaces the avatar when it ends";
    EXPECT_EQ(photos().second->width, 4);
    server.stop();
    serving.join();
}
