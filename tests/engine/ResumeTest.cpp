// A device whose app stops in the middle of a match, started again and rejoined: it takes the
// match up again from the other device's answer, both boards agree, and the match is played
// to its end; an answer it cannot take ends the match cancelled, and a match decided while it
// was away shows that result. Two devices in lockstep, each tapped by an automatic player,
// each keeping its journal in a file of its own.
#include <filesystem>
#include <functional>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/autoplay/AutoPlayer.h"
#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "engine/resume/MatchJournal.h"
#include "engine/rules/MatchReplay.h"
#include "runtime/core/World.h"
#include "scenes/testing/MatchDevices.h"

using namespace Com::Zorvani::Pavrelo;
using namespace Com::Zorvani::Pavrelo::Testing;
namespace fs = std::filesystem;

namespace {

struct Relayed {
    std::int32_t sender;
    std::uint8_t code;
    EventValue content;
};

class Match {
public:
    explicit Match(std::uint64_t seed)
        : dir_(fs::temp_directory_path() / ("ludo-resume-" + std::to_string(::getpid()) + "-" + std::to_string(seed))),
          m(seed, [this](int d) { MatchJournal::Device().UseFile(dir_ / ("device" + std::to_string(d))); }),
          players_{Ludo::Sim::AutoPlayer(seed * 7 + 1, false), Ludo::Sim::AutoPlayer(seed * 7 + 2, false)} {
        m.Room().onRelayed = [this](std::int32_t sender, std::uint8_t code, const EventValue& content) {
            relayed.push_back({sender, code, content});
        };
        m.PlayHosted(contest);
        for (int d = 0; d < 2; ++d) Play(d);
    }
    ~Match() {
        m.Room().onRelayed = nullptr;
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    GameController& On(int d) { return m.Controller(d); }
    // Events in device d's journal (those sent by `actor` only, when given).
    std::size_t Journaled(int d, std::int32_t actor = 0) {
        std::size_t n = 0;
        m.Run(d, [&] {
            for (const LoggedEvent& e : MatchJournal::Device().Events()) n += actor == 0 || e.sender == actor;
        });
        return n;
    }
    bool Until(const std::function<bool()>& condition, double seconds) { return m.Devices().StepUntil(condition, seconds); }

    void StartAgain(int d, MatchStart::Kind start = MatchStart::Kind::Rejoined) {
        m.StartAgain(d, start);
        Play(d);
    }
    // Both boards, with the automatic players held, once nothing is moving: the mirror, and
    // one device on turn.
    std::vector<std::string> Agreement() {
        playing_ = false;
        m.Settle(20);
        auto problems = m.Check();
        playing_ = true;
        return problems;
    }
    bool Ended() {
        return m.Result(0) != GameResultState::None && m.Result(1) != GameResultState::None &&
               !m.Panels(0).result.empty() && !m.Panels(1).result.empty();
    }

    FakeContest contest;
    std::vector<Relayed> relayed;  // as the room's record keeps them

private:
    void Play(int d) {
        m.Run(d, [this, d] {
            Runtime::World::Current().AddHook(Runtime::FrameStage::Input, [this, d] {
                if (playing_ && !m.Stopped(d)) players_[d].Frame(m.Controller(d), Runtime::World::Current().GetClock().Time());
            });
        });
    }

    fs::path dir_;

public:
    MatchDevices m;

private:
    Ludo::Sim::AutoPlayer players_[2];
    bool playing_ = true;
};

bool OwnRoll(GameController& gc) { return gc.isMyTurn && gc.diceRolledState == GameController::DiceRolled::True; }

}  // namespace

TEST(Resume, ADeviceStoppedInTheMatchTakesItUpAgainBothBoardsAgreeAndTheMatchIsDecided) {
    struct Case {
        const char* what;
        std::uint64_t seed;
        int device;  // 0 is the first player
        std::function<bool(Match&)> when;
        bool lastEventsLost;  // what it sends just before it stops never leaves it
        double away;          // seconds before it starts again
    } cases[] = {
        {"the second player, after its own roll", 1, 1, [](Match& x) { return x.Journaled(1) > 30 && OwnRoll(x.On(1)); },
         false, 3},
        {"the first player, during the other's turn", 2, 0,
         [](Match& x) { return x.Journaled(0) > 60 && OwnRoll(x.On(1)); }, false, 3},
        {"the second player, its move lost on the way", 3, 1,
         [](Match& x) { return x.Journaled(1) > 90 && OwnRoll(x.On(1)); }, true, 3},
        {"the first player, half way through, away for long", 4, 0, [](Match& x) { return x.Journaled(0) > 200; },
         false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Match x(c.seed);
        ASSERT_TRUE(x.Until([&] { return c.when(x); }, 1800));
        if (c.lastEventsLost) {
            // Its next events are journaled but reach nobody: the move, perhaps the hand-over.
            x.m.Room().Player(c.device).silent = true;
            const std::size_t before = x.Journaled(c.device);
            ASSERT_TRUE(x.Until([&] { return x.Journaled(c.device) > before; }, 20));
            x.m.Room().Player(c.device).silent = false;
            const int actor = c.device + 1;
            ASSERT_LT(x.Journaled(1 - c.device, actor), x.Journaled(c.device, actor)) << "the other device met them";
        }
        const int turnAtStop = x.On(c.device).turnNumber;
        x.m.Stop(c.device);
        x.m.StepSeconds(c.away);
        x.StartAgain(c.device);
        ASSERT_TRUE(x.Until([&] { return x.On(c.device).Resumed(); }, 5));
        EXPECT_GE(x.On(c.device).turnNumber, turnAtStop - 1);
        const auto problems = x.Agreement();
        EXPECT_TRUE(problems.empty()) << problems.front() << "\n" << x.m.View(0).Describe() << "\n" << x.m.View(1).Describe();
        // What the device sent before it stopped, lost on the way or not, the other has met.
        for (int actor : {1, 2}) EXPECT_EQ(x.Journaled(0, actor), x.Journaled(1, actor)) << "actor " << actor;

        ASSERT_TRUE(x.Until([&] { return x.Ended(); }, 3600));
        const GameResultState r0 = x.m.Result(0), r1 = x.m.Result(1);
        EXPECT_TRUE((r0 == GameResultState::Win) != (r1 == GameResultState::Win)) << int(r0) << " " << int(r1);
        ASSERT_GE(x.contest.Winner(), 0);
        EXPECT_EQ(x.m.Panels(x.contest.Winner()).result, "Win");
        // The room's record of the whole match, the stop and the resume included, is played by
        // the rules to the same winner.
        Rules::MatchReplay replay(1, 2);
        for (const Relayed& e : x.relayed)
            if (!replay.Feed(e.sender, e.code, e.content)) break;
        ASSERT_FALSE(replay.Refusal()) << replay.Refusal()->Describe();
        ASSERT_TRUE(replay.State().outcome);
        EXPECT_EQ(replay.State().outcome->winner, x.contest.Winner() == 0 ? Rules::Colour::Blue : Rules::Colour::Green);
    }
}

// No safe way back: the device leaves the room and reports the match cancelled, its board
// untouched; the other device's absence wait then settles its side by the backend.
TEST(Resume, AnAnswerThatCannotBeTakenEndsTheMatchCancelled) {
    struct Case {
        const char* what;
        std::function<void(Match&)> before;  // while device 1 is stopped
        MatchStart::Kind start;
    } cases[] = {
        {"an answer that changes this device's own roll",
         [](Match& x) {
             x.m.Run(0, [] {
                 auto& journal = MatchJournal::Device();
                 std::vector<LoggedEvent> events = journal.Events();
                 for (LoggedEvent& e : events)
                     if (e.sender == 2 && e.code == MatchEvent::Dice::Code) {
                         const int d = *e.content.AsArray()->front().AsInt();
                         e.content = Content(MatchEvent::Dice{d == 1 ? 2 : 1});
                         break;
                     }
                 journal.Replace(GameConstants::Current().roomName, 1, 1, std::move(events));
             });
         },
         MatchStart::Kind::Rejoined},
        {"no answer at all", [](Match& x) { x.m.Room().Player(0).silent = true; }, MatchStart::Kind::Rejoined},
        {"the room refused the rejoin", [](Match&) {}, MatchStart::Kind::RejoinRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Match x(11);
        ASSERT_TRUE(x.Until([&] { return x.Journaled(1) > 40 && !x.On(1).isMyTurn; }, 1800));
        x.m.Stop(1);
        c.before(x);
        x.StartAgain(1, c.start);
        ASSERT_TRUE(x.Until([&] { return x.m.Result(1) == GameResultState::GameCancelled && x.m.Panels(1).abandoned; },
                            GameController::ResumeAnswerSeconds + 5));
        const auto uploads = x.contest.Uploads();
        ASSERT_FALSE(uploads.empty());
        EXPECT_EQ(uploads.back().device, 1);
        EXPECT_EQ(uploads.back().result + "/" + uploads.back().reason, "3/4");
        EXPECT_FALSE(x.On(1).Resumed());
        EXPECT_FALSE(x.m.Room().Player(1).InRoom());
        EXPECT_EQ(x.Journaled(1), 0u);
        for (const TokenView& t : x.m.View(1).blue) EXPECT_FALSE(t.open);
        x.m.Room().Player(0).silent = false;
        // The other device waits out the absence and is told the contest was cancelled.
        ASSERT_TRUE(x.Until([&] { return x.m.Panels(0).abandoned; }, GameController::AbsenceAllowance + 15));
    }
}

TEST(Resume, AMatchDecidedWhileTheDeviceWasAwayShowsItsResult) {
    Match x(21);
    ASSERT_TRUE(x.Until([&] { return x.Journaled(1) > 40; }, 1800));
    x.m.Stop(1);
    // The other device waits out the whole absence allowance and wins by it.
    ASSERT_TRUE(x.Until([&] { return x.m.Result(0) == GameResultState::Win; }, GameController::AbsenceAllowance + 10));
    x.StartAgain(1);
    ASSERT_TRUE(x.Until([&] { return x.m.Panels(1).result == "Loss" && x.contest.VerdictReceived(1) != 0; }, 10));
    EXPECT_TRUE(x.On(1).Resumed());
    const auto uploads = x.contest.Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].device, 0);
    EXPECT_EQ(uploads[0].result + "/" + uploads[0].reason, "1/1");
    EXPECT_EQ(uploads[1].device, 1);
    EXPECT_EQ(uploads[1].result + "/" + uploads[1].reason, "2/1");
}
