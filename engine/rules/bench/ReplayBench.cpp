// The replay of a whole match from its relayed events, as a verdict reads a room's record.
// The match is played by the rules themselves with seeded dice (each player moving its
// first movable token), with the mix of events a played match relays: about 90 ring events
// and 9 presence beacons for each roll (some 20,000 events for a match of 200 rolls).
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/events/RoomEvents.h"
#include "engine/rules/MatchReplay.h"

using namespace Com::Zorvani::Pavrelo;
using namespace Com::Zorvani::Pavrelo::Rules;

namespace {

struct Relayed {
    std::int32_t sender;
    std::uint8_t code;
    Ludo::Room::RoomValue content;
};

// Keeps its own board and turn and writes each event as the rules are applied. A seed gives the
// same match again only with the same standard library, as the distribution's algorithm is left to
// the implementation.
std::vector<Relayed> PlayedMatch(std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    const Draw draw = [&](int faces) { return std::uniform_int_distribution<int>(1, faces)(rng); };
    std::vector<Relayed> out;
    BoardState board;
    Turn turn{Colour::Blue, 0, {}};
    auto actor = [](Colour c) { return c == Colour::Blue ? 1 : 2; };
    auto pass = [&] {
        // The player giving up the turn sends this and names the next actor, so it must be built
        // before turn is replaced. The new Turn also drops the six count and the bars.
        out.push_back({actor(turn.colour), MatchEvent::PlayerTurn::Code,
                       Content(MatchEvent::PlayerTurn{actor(Board::Other(turn.colour))})});
        turn = Turn{Board::Other(turn.colour), 0, {}};
    };
    // The cap ends the loop even if nobody has won, and then no DeclareWinner is written.
    for (int rolls = 0; rolls < 2000; ++rolls) {
        // The fill falls from 1 to 1/90 (at i = 89) and does not reach 0.
        for (int i = 0; i < 90; ++i)
            out.push_back({actor(turn.colour), MatchEvent::Timer::Code, Content(MatchEvent::Timer{1 - i / 90.0f})});
        for (int i = 0; i < 9; ++i) out.push_back({1 + i % 2, MatchEvent::IsLive::Code, BeaconContent(2 - i % 2)});
        const Roll roll = RollDice(board, turn, draw);
        // RollDice only reports the bars; MayMove below reads them from turn.
        for (int n : roll.barred) turn.barred.push_back(n);
        const int d = roll.value;
        out.push_back({actor(turn.colour), MatchEvent::Dice::Code, Content(MatchEvent::Dice{d})});
        const RollOutcome next = AfterRoll(board, turn, d);
        turn.sixes = next.sixes;
        if (next.next != RollNext::Move) {
            pass();
            continue;
        }
        // On a six a closed token counts as well, so with 1 closed and 2 open the six opens 1.
        int token = 1;
        while (!MayMove(board, turn, token, d)) ++token;
        out.push_back({actor(turn.colour), MatchEvent::MarkerSelected::Code,
                       Content(MatchEvent::MarkerSelected{"GM" + std::to_string(token), d})});
        const MoveResult move = board.Move({turn.colour, token}, d);
        // HomeCount is read after board.Move, so it includes a token that has just arrived.
        const MoveOutcome after = AfterMove(CountSix(turn.sixes, d), move, board.HomeCount(turn.colour));
        turn.sixes = after.sixes;
        if (after.next == MoveNext::Won) {
            out.push_back({actor(turn.colour), MatchEvent::DeclareWinner::Code,
                           Content(MatchEvent::DeclareWinner{StartingLives, 2})});
            break;
        }
        if (after.next == MoveNext::Pass) pass();
    }
    return out;
}

void BM_ReplayPlayedMatch(benchmark::State& state) {
    // Built ahead of the timed loop, so that only the replay is measured.
    const std::vector<Relayed> events = PlayedMatch(static_cast<std::uint64_t>(state.range(0)));
    bool decided = true;
    for (auto _ : state) {
        // Actor 1 goes first because PlayedMatch starts with Blue and maps it to 1.
        MatchReplay replay(1, 2);
        for (const Relayed& e : events) replay.Feed(e.sender, e.code, e.content);
        // The &= keeps a failure in one iteration from being hidden by later ones.
        decided &= replay.State().outcome.has_value() && !replay.Refusal();
        benchmark::DoNotOptimize(replay.State().eventsRead);
    }
    if (!decided) state.SkipWithError("the played match did not replay to its end");
    state.counters["events"] = static_cast<double>(events.size());
    // The flags multiply the events by the iterations, divide by the time and invert the rate. At
    // 1 ms for 20,000 events that is 5e-8 seconds per event.
    state.counters["ns_per_event"] = benchmark::Counter(static_cast<double>(events.size()),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
// The arguments are seeds, so two different matches are timed.
BENCHMARK(BM_ReplayPlayedMatch)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
