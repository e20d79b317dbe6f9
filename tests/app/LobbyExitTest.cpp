// `--autoplay` in the waiting lobby leaves once the exit unlocks, as a player whose opponent
// never comes would; an opponent who arrives while the quit question is open keeps it there.
#include <sstream>

#include <gtest/gtest.h>

#include "app/autoplay/LobbyExit.h"
#include "tests/session/SessionDevices.h"

using Com::Zorvani::Pavrelo::Testing::SessionDevices;

namespace {

constexpr const char* QuitPanel = "HomeScene/Session/WaitingLobby/PlayersWaitingPanel/QuitPanel";

}  // namespace

TEST(LobbyExit, LeavesWhenAloneAndStaysForAnOpponentWhoComesDuringTheQuestion) {
    for (bool opponentComes : {false, true}) {
        SCOPED_TRACE(opponentComes ? "the opponent comes" : "alone");
        SessionDevices s(/*lockSeconds=*/2);
        std::ostringstream said;
        Ludo::LobbyExit exit(&said);
        auto frame = [&] {
            s.Frames();
            s.Run(0, [&] { exit.Frame(s.Time()); });
        };
        s.Open(0);
        ASSERT_TRUE(s.Until([&] { return s.InRoom(0); }, 5));
        for (int i = 0; i < 2000 && !s.Shown(0, QuitPanel); ++i) frame();
        ASSERT_TRUE(s.Shown(0, QuitPanel)) << "the exit was never tapped";
        if (opponentComes) {
            s.Open(1);
            ASSERT_TRUE(s.Until([&] { return s.InRoom(1); }, 5));
        }
        for (double end = s.Time() + 2; s.Time() < end;) frame();

        if (opponentComes) {
            EXPECT_NE(said.str().find("stayed in the lobby"), std::string::npos) << said.str();
            for (double end = s.Time() + 6; s.Time() < end && s.Scene(0) != "ZorvaniLudo";) frame();
            EXPECT_EQ(s.Scene(0), "ZorvaniLudo") << "the match did not start";
            EXPECT_TRUE(s.Contest().Uploads().empty()) << "the contest was reported cancelled";
        } else {
            EXPECT_NE(said.str().find("left the lobby"), std::string::npos) << said.str();
        }
    }
}
