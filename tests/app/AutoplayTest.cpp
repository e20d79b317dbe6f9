// Two devices, each left to `ludo --autoplay`'s player: they play the match to its end and
// leave through the result panel's menu button a few seconds after it opens.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "app/autoplay/Autoplay.h"
#include "engine/GameController.h"
#include "panels/GameResultStatusPanelView.h"
#include "runtime/core/World.h"
#include "scenes/testing/FakeContest.h"
#include "scenes/testing/MatchDevices.h"

using Com::Zorvani::Pavrelo::GameResultStatusPanelView;
using Com::Zorvani::Pavrelo::Testing::MatchDevices;

// Both devices are stepped in turn until each has asked to quit, and the time between its panel
// appearing and that request is compared with the autoplay delay.
TEST(Autoplay, PlaysTheMatchOutAndTapsTheResultPanelsMenuButtonAfterAWhile) {
    Com::Zorvani::Pavrelo::Testing::FakeContest contest;  // outlives the devices
    MatchDevices match(7);
    match.PlayHosted(contest);
    std::array<std::optional<Ludo::Autoplay>, 2> players;
    std::array<double, 2> panelAt{-1, -1}, quitAt{-1, -1};
    // Created inside Run so that the player is set up in its own device's world; the optionals
    // allow the creation to wait until then.
    for (int d = 0; d < 2; ++d) match.Run(d, [&, d] { players[d].emplace(100 + d); });
    // Ends after 72,000 frames, 20 minutes at 60 frames a second, so a stuck match fails the
    // checks below instead of hanging.
    for (int frame = 0; frame < 60 * 60 * 20 && (quitAt[0] < 0 || quitAt[1] < 0); ++frame) {
        match.Step();
        for (int d = 0; d < 2; ++d)
            match.Run(d, [&, d] {
                auto& world = Runtime::World::Current();
                if (quitAt[d] >= 0) return;
                players[d]->Frame();
                auto* panel = world.SceneRoot().GetComponentInChildren<GameResultStatusPanelView>();
                // Negative means not seen yet, so just the first sighting is timed.
                if (panelAt[d] < 0 && panel) panelAt[d] = world.GetClock().Time();
                if (world.quitRequested) quitAt[d] = world.GetClock().Time();
            });
    }
    for (int d = 0; d < 2; ++d) {
        ASSERT_GE(panelAt[d], 0) << "device " << d << " never showed its result";
        ASSERT_GE(quitAt[d], 0) << "device " << d << " never left its result panel";
        EXPECT_GE(quitAt[d] - panelAt[d], Ludo::Autoplay::kResultPanelSeconds) << "device " << d;
        EXPECT_LT(quitAt[d] - panelAt[d], Ludo::Autoplay::kResultPanelSeconds + 1) << "device " << d;
    }
    // The players are destroyed within their own device as well, while match still exists.
    for (int d = 0; d < 2; ++d) match.Run(d, [&, d] { players[d].reset(); });
}
