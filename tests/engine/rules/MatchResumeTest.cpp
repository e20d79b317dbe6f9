// A match taken up again from the other device's answer: the answers that agree with what the
// rejoined device knows and are played by the rules, and every way an answer may try to
// rewrite the match, refused with its reason.
#include <gtest/gtest.h>

#include "engine/events/RoomEvents.h"
#include "engine/rules/MatchResume.h"

using namespace Com::Zorvani::Pavrelo;
using namespace Com::Zorvani::Pavrelo::Rules;

namespace {

LoggedEvent Rolls(int actor, int d) { return {actor, MatchEvent::Dice::Code, Content(MatchEvent::Dice{d})}; }
LoggedEvent Moves(int actor, int token, int d) {
    return {actor, MatchEvent::MarkerSelected::Code, Content(MatchEvent::MarkerSelected{"GM" + std::to_string(token), d})};
}
LoggedEvent Passes(int actor, int next) { return {actor, MatchEvent::PlayerTurn::Code, Content(MatchEvent::PlayerTurn{next})}; }

// Actor 1 takes the first turn: it opens a token with a six and walks it 3; actor 2 rolls a 4
// with nothing open; actor 1 walks its token 2 more.
const std::vector<LoggedEvent> Played = {
    Rolls(1, 6), Moves(1, 1, 6), Rolls(1, 3), Moves(1, 1, 3), Passes(1, 2),  // 0..4
    Rolls(2, 4), Passes(2, 1),                                               // 5, 6
    Rolls(1, 2), Moves(1, 1, 2), Passes(1, 2),                               // 7..9
};

std::vector<LoggedEvent> First(std::size_t n) { return {Played.begin(), Played.begin() + n}; }
std::vector<LoggedEvent> With(std::vector<LoggedEvent> events, std::size_t at, LoggedEvent e) {
    events[at] = std::move(e);
    return events;
}
std::vector<LoggedEvent> Plus(std::vector<LoggedEvent> events, LoggedEvent e) {
    events.push_back(std::move(e));
    return events;
}

}  // namespace

TEST(MatchResume, TakesAnAnswerThatAgreesWithTheJournalAndGoesOnWhereItLeavesTheMatch) {
    struct Case {
        const char* what;
        int self;
        std::vector<LoggedEvent> journal, answer;
        Colour onTurn;
        Phase phase;
        int ownTokenSteps;  // where this device's first token stands
        std::size_t lost;   // this device's events to be sent again
    } cases[] = {
        {"the same events on both devices", 2, First(7), First(7), Colour::Blue, Phase::Roll, -1, 0},
        {"the other player went on while this device was away", 2, First(7), First(10), Colour::Green, Phase::Roll, -1, 0},
        // Its own roll and hand-over never left the device: they are played again as they were.
        {"this device's last events were lost with the app", 2, First(7), First(5), Colour::Blue, Phase::Roll, -1, 2},
        {"the first player's move was lost after its roll arrived", 1, First(10), First(8), Colour::Green, Phase::Roll, 5, 2},
        {"nothing was played yet", 2, {}, {}, Colour::Blue, Phase::Roll, -1, 0},
        // Without a journal this device knows nothing of its own: an answer with none of its
        // events is all it can take.
        {"no journal, no event of this device", 2, {}, First(5), Colour::Green, Phase::Roll, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int other = c.self == 1 ? 2 : 1;
        const auto first = c.journal.empty() ? std::nullopt : std::optional<std::int32_t>(1);
        const ResumeOutcome r = ResumeMatch(c.self, other, 1, first, c.journal, c.answer);
        ASSERT_TRUE(r.match) << r.refusal;
        EXPECT_EQ(r.match->side, c.self == 1 ? Colour::Blue : Colour::Green);
        EXPECT_EQ(r.match->state.turn.colour, c.onTurn);
        EXPECT_EQ(r.match->state.phase, c.phase);
        const TokenState own = r.match->state.board.Token({r.match->side, 1});
        EXPECT_EQ(own.open ? own.steps : -1, c.ownTokenSteps);
        ASSERT_EQ(r.match->lost.size(), c.lost);
        for (std::size_t k = 0; k < c.lost; ++k) EXPECT_EQ(r.match->lost[k], c.journal[c.answer.size() + k]);
    }
}

TEST(MatchResume, RefusesAnAnswerThatRewritesTheMatchSayingWhy) {
    struct Case {
        const char* what;
        int self, first;
        std::vector<LoggedEvent> journal, answer;
        const char* why;
    } cases[] = {
        {"an own event dropped from before an event this device met since", 2, 1, First(8), Plus(First(5), Played[7]),
         "the answer lacks this device's event 1, sent before the last event it met from the other player"},
        {"an own event this device never sent", 2, 1, First(5), First(7), "the answer holds 2 events of this device, it sent 0"},
        {"an own roll changed", 2, 1, First(7), With(First(7), 5, Rolls(2, 5)),
         "this device's event 1 in the answer is not the one it sent"},
        {"a roll of the other player this device met changed", 2, 1, First(7), With(First(7), 2, Rolls(1, 4)),
         "the other player's event 3 in the answer is not the one this device met"},
        {"events of the other player this device met left out", 2, 1, First(10), First(7),
         "the answer holds 5 events of the other player, this device met 8"},
        {"an event the rules do not allow", 2, 1, First(5), Plus(First(5), Rolls(1, 5)),
         "the rules refuse the answer's entry 6 (event 1 from actor 1): rolled out of turn: it is the second player's"},
        {"an event that does not change the match", 2, 1, First(5),
         Plus(First(5), {1, MatchEvent::Timer::Code, Content(MatchEvent::Timer{0.5f})}),
         "event 6 of the answer has code 2, which does not change the match"},
        {"an event of a third actor", 2, 1, First(5), Plus(First(5), Rolls(3, 4)), "event 6 of the answer is from actor 3"},
        {"another first player", 2, 2, First(5), First(5),
         "the answer names actor 2 as the first player, the journal actor 1"},
        {"a first player who is not in the room", 2, 7, First(5), First(5), "the answer names actor 7 as the first player"},
        {"a lost event of this device the rules do not allow there", 2, 1, Plus(First(5), Moves(2, 1, 4)), First(5),
         "the rules refuse this device's lost event 1 after the answer: moved when it was to roll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ResumeOutcome r = ResumeMatch(c.self, c.self == 1 ? 2 : 1, c.first, 1, c.journal, c.answer);
        EXPECT_FALSE(r.match);
        EXPECT_EQ(r.refusal, c.why);
    }
    // No journal: an answer naming events of this device cannot be checked, so it is refused.
    EXPECT_EQ(ResumeMatch(2, 1, 1, std::nullopt, {}, First(7)).refusal, "the answer holds 2 events of this device, it sent 0");
}

TEST(MatchResume, TheMirroredBoardSwapsTheColoursAndKeepsEachSquaresOrder) {
    BoardState b;
    b.PutOpen({Colour::Blue, 1}, 0);    // blue's start square ...
    b.PutOpen({Colour::Green, 2}, 26);  // ... is green's index 26: the same square, after it
    b.PutOpen({Colour::Green, 3}, 54);  // green's own home column
    const BoardState m = Mirrored(b);
    EXPECT_EQ(m.Token({Colour::Green, 1}), (TokenState{true, 0}));
    EXPECT_EQ(m.Token({Colour::Blue, 2}), (TokenState{true, 26}));
    EXPECT_EQ(m.Token({Colour::Blue, 3}), (TokenState{true, 54}));
    EXPECT_FALSE(m.Token({Colour::Blue, 1}).open);
    const auto& shared = m.On(Board::SquareOf(Colour::Green, 0));
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0], (TokenRef{Colour::Green, 1}));
    EXPECT_EQ(shared[1], (TokenRef{Colour::Blue, 2}));
    EXPECT_EQ(Mirrored(m), b);
}
