/*
 * Replays a match one event at a time, testing each against the rules before it changes the state.
 * Feed turns away unknown senders and passes over lobby events until the first match event;
 * ReadMatchEvent then decodes and handles the rest by type. A turn goes from Roll to Move or Pass,
 * and from Move back to Roll, on to Pass or to the end of the match. The first refusal is kept and
 * stops all further reading, while an outcome only stops later events from changing the state.
 */
#include "engine/rules/MatchReplay.h"

#include <algorithm>

#include "engine/events/RoomEvents.h"

namespace Com::Zorvani::Pavrelo::Rules {

namespace {

// Joins several lambdas into one callable for std::visit. The generic lambda at the end of the
// list takes only the event types that have no handler of their own.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets the lambdas be listed in braces without naming their types.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

const char* Name(Colour c) { return c == Colour::Blue ? "the first player" : "the second player"; }

std::string List(const std::vector<int>& values) {
    std::string s;
    for (int v : values) s += (s.empty() ? "" : ", ") + std::to_string(v);
    return s;
}

// The sender's own token, named as the other device knows it ("GM1".."GM4").
std::optional<int> TokenNumber(const std::string& name) {
    // The length is tested first, so name[2] exists when it is read. "GM4" gives 4 and "GM5" gives
    // nothing.
    if (name.size() != 3 || name.compare(0, 2, "GM") != 0 || name[2] < '1' || name[2] > '4') return std::nullopt;
    return name[2] - '0';
}

}  // namespace

const char* Describe(Phase p) {
    switch (p) {
        case Phase::Roll: return "to roll";
        case Phase::Move: return "to move";
        case Phase::Pass: return "to hand the turn over";
        case Phase::Over: return "decided";
    }
    return "";
}

std::string ReplayRefusal::Describe() const {
    return "entry " + std::to_string(entry) + " (event " + std::to_string(code) + " from actor " +
           std::to_string(sender) + "): " + why;
}

// What Refuse needs to name an event, together with the side its sender plays.
struct MatchReplay::Context {
    std::uint64_t entry;
    std::int32_t sender;
    std::uint8_t code;
    Colour side;
};

MatchReplay::MatchReplay(std::int32_t firstActor, std::int32_t secondActor) {
    state_.players[0].actor = firstActor;
    state_.players[1].actor = secondActor;
    state_.turn.colour = Colour::Blue;
}

std::optional<Colour> MatchReplay::SideOf(std::int32_t actor) const {
    if (actor == state_.players[0].actor) return Colour::Blue;
    if (actor == state_.players[1].actor) return Colour::Green;
    return std::nullopt;
}

// Returns false so that a caller can refuse and leave in one statement.
bool MatchReplay::Refuse(const Context& at, std::string why) {
    refusal_ = ReplayRefusal{at.entry, at.sender, at.code, std::move(why)};
    return false;
}

bool MatchReplay::Feed(std::int32_t sender, std::uint8_t code, const Ludo::Room::RoomValue& content,
                       std::optional<std::uint64_t> entry) {
    if (refusal_) return false;
    // The count before this event is its position, so the first is 0. A refused event is still
    // counted, but those after it are not.
    const std::uint64_t position = state_.eventsRead++;
    const std::optional<Colour> side = SideOf(sender);
    // Blue merely fills the field for an unknown sender; the refusal on the next line does not
    // read it.
    Context at{entry.value_or(position), sender, code, side.value_or(Colour::Blue)};
    if (!side) return Refuse(at, "actor " + std::to_string(sender) + " is not a player of this match");

    if (!state_.matchStarted) {
        auto lobby = DecodeLobbyEvent(code, sender, content);
        if (lobby.refusal) return Refuse(at, lobby.refusal->why);
        if (lobby.event) return true;  // the players meeting: nothing of the match yet
        // Neither refused nor a lobby event, so this one opens the match. It goes on to
        // ReadMatchEvent below, and lobby decoding is not tried again.
        state_.matchStarted = true;
    }
    return ReadMatchEvent(at, content);
}

bool MatchReplay::ReadMatchEvent(const Context& at, const Ludo::Room::RoomValue& content) {
    auto decoded = DecodeMatchEvent(at.code, at.sender, content);
    if (decoded.refusal) return Refuse(at, decoded.refusal->why);
    // This comes after the refusal check, so an event that fails to decode is refused even once
    // the match is decided. One that decodes to nothing is accepted and ignored.
    if (!decoded.event || state_.outcome) return true;

    MatchState& s = state_;
    PlayerRecord& player = s.players[at.side == Colour::Blue ? 0 : 1];
    const PlayerRecord& other = s.players[at.side == Colour::Blue ? 1 : 0];
    // Ends the match and returns true, as the deciding event is itself accepted.
    auto decide = [&](Outcome o) {
        s.outcome = o;
        s.decidedAt = at.entry;
        s.phase = Phase::Over;
        return true;
    };
    // The turn's events come from the player on turn, at their point of the turn.
    auto outOfTurn = [&](Phase wanted, const char* what) -> std::optional<std::string> {
        if (s.turn.colour != at.side) return std::string(what) + " out of turn: it is " + Name(s.turn.colour) + "'s";
        if (s.phase != wanted) return std::string(what) + " when it was " + Describe(s.phase);
        return std::nullopt;
    };

    // Only rolling, moving and handing over are held to the turn and its phase. Lost lives,
    // results and quits are taken from either player at any point before the match is decided.
    return std::visit(
        Overloaded{
            [&](const MatchEvent::Dice& e) {
                if (auto why = outOfTurn(Phase::Roll, "rolled")) return Refuse(at, *why);
                const std::vector<int> possible = PossibleRolls(s.board, s.turn);
                if (std::find(possible.begin(), possible.end(), e.value) == possible.end())
                    return Refuse(at, "the dice cannot show " + std::to_string(e.value) + " here (only " +
                                          List(possible) + ")");
                // The tokens this roll bars are added before AfterRoll reads the turn, while the
                // sixes still stand as they were before the roll. Updating the sixes earlier would
                // give both calls a different turn to judge.
                for (int n : BarredByRoll(s.board, s.turn, e.value)) s.turn.barred.push_back(n);
                s.dice = e.value;
                const RollOutcome next = AfterRoll(s.board, s.turn, e.value);
                s.turn.sixes = next.sixes;
                s.phase = next.next == RollNext::Move ? Phase::Move : Phase::Pass;
                return true;
            },
            [&](const MatchEvent::MarkerSelected& e) {
                if (auto why = outOfTurn(Phase::Move, "moved")) return Refuse(at, *why);
                // The move must repeat the recorded roll: after a 4, a move of 6 is refused.
                if (e.dice != s.dice)
                    return Refuse(at, "moved " + std::to_string(e.dice) + " after rolling " + std::to_string(s.dice));
                const std::optional<int> number = TokenNumber(e.markerName);
                if (!number) return Refuse(at, "no token of the sender is named " + e.markerName);
                // Checked here because BoardState::Move carries out whatever it is given.
                if (!MayMove(s.board, s.turn, *number, e.dice))
                    return Refuse(at, e.markerName + " cannot move " + std::to_string(e.dice));
                const MoveResult move = s.board.Move({at.side, *number}, e.dice);
                if (move.captured) ++player.captures;
                // The board has already moved, so a token that just arrived is in the home count:
                // with three home before, the fourth makes it 4.
                const MoveOutcome next = AfterMove(CountSix(s.turn.sixes, e.dice), move, s.board.HomeCount(at.side));
                s.turn.sixes = next.sixes;
                // Returning here keeps the phase at Over; the line below would set it back to Roll
                // or Pass.
                if (next.next == MoveNext::Won) return decide({at.side, EndReason::AllTokensHome});
                s.phase = next.next == MoveNext::RollAgain ? Phase::Roll : Phase::Pass;
                return true;
            },
            [&](const MatchEvent::PlayerTurn& e) {
                if (auto why = outOfTurn(Phase::Pass, "handed the turn over")) return Refuse(at, *why);
                // The room names the next player it holds: the sender itself once the other
                // player has left it. The turn is the other player's either way.
                if (e.nextActor != other.actor && e.nextActor != player.actor)
                    return Refuse(at, "handed the turn to actor " + std::to_string(e.nextActor));
                // A fresh Turn drops the sixes and barred tokens, which otherwise carry over
                // between the rolls of one turn.
                s.turn = Turn{Board::Other(at.side), 0, {}};
                s.phase = Phase::Roll;
                s.dice = 0;
                ++s.turnNumber;
                return true;
            },
            [&](const MatchEvent::LifeToRemove& e) {
                // A timed-out turn's life may be announced just after its turn was handed over.
                if (e.life != player.lives)
                    return Refuse(at, "lost life " + std::to_string(e.life) + " with " + std::to_string(player.lives) +
                                          " left");
                // The announced number had to equal the lives still held, so with 3 left only life
                // 3 gets this far. An announcement that skips one is refused.
                player.lives = LivesAfterTimeOut(player.lives);
                return true;
            },
            [&](const MatchEvent::DeclareWinner& e) {
                const Outcome o = DeclaredBy(at.side, e.remainingChances);
                if (o.reason == EndReason::LivesGone) {
                    // The sixth timed-out turn removes no icon: five lives announced, then this.
                    if (player.lives != 0)
                        return Refuse(at, "declared its lives gone with " + std::to_string(player.lives) + " left");
                    // Lives stand at 0 here, and this last step marks them as all gone.
                    player.lives = LivesAfterTimeOut(player.lives);
                    return decide(o);
                }
                // A true win by tokens is decided by the move that brings the fourth one home, and
                // events after that return before reaching this handler. A claim that gets here
                // therefore comes too early and is refused whatever the count.
                return Refuse(at, "declared its four tokens home with " +
                                      std::to_string(s.board.HomeCount(at.side)) + " home");
            },
            [&](const MatchEvent::OnQuit&) { return decide(QuitBy(at.side)); },
            [&](const MatchEvent::GameEndFromTimer&) { return decide(AbsenceWaitedOutBy(at.side)); },
            [](const auto&) { return true; },  // the ring, beacon, avatar and codes nothing acts on
        },
        *decoded.event);
}

}  // namespace Com::Zorvani::Pavrelo::Rules
