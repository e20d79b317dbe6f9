/*
 * Prepares a recorded match for moving about in it. The constructor gives each event a time in
 * game seconds, feeds the events through the rules until one is refused, and notes where the match
 * starts, where its steps and turns lie and where its result belongs. The lookups afterwards are
 * binary searches over those ascending lists, and ReplayTo builds the state at a given point by
 * feeding a new replay from the first event.
 */
#include "replay/Timeline.h"

#include <algorithm>
#include <map>

#include "engine/events/RoomEvents.h"
#include "engine/rules/MatchResume.h"

namespace Com::Zorvani::Pavrelo::Replay {

namespace {
constexpr std::uint8_t BeaconCode = MatchEvent::IsLive::Code;

bool EndsTheMatch(std::uint8_t code) {
    return code == MatchEvent::DeclareWinner::Code || code == MatchEvent::OnQuit::Code ||
           code == MatchEvent::GameEndFromTimer::Code;
}

// Game seconds per server second: half a second of game time between one device's beacons.
double ClockFactorOf(const std::vector<RecordedEvent>& events) {
    std::map<std::int32_t, std::int64_t> last;
    std::vector<double> gaps;
    for (const RecordedEvent& e : events) {
        if (e.code != BeaconCode) continue;
        // Gaps are taken per sender, and only where time moved forward, so the division below
        // never meets a zero.
        if (auto it = last.find(e.actor); it != last.end() && e.timeMs > it->second)
            gaps.push_back(static_cast<double>(e.timeMs - it->second) / 1000);
        last[e.actor] = e.timeMs;
    }
    if (gaps.size() < 8) return 1;  // too few to tell: the server's own clock
    // The middle gap is used because a few long absences would distort an average. With half a
    // second between beacons in game time, a middle gap of 0.25 server seconds gives a factor of
    // 2.
    auto middle = gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    return std::clamp(Timeline::BeaconSeconds / *middle, 0.25, 16.0);
}
}  // namespace

// whole_ reads the players from match_, as the parameter has been moved from by then; match_
// therefore has to be initialised first.
Timeline::Timeline(RecordedMatch match)
    : match_(std::move(match)), whole_(match_.players[0].actor, match_.players[1].actor) {
    const auto& events = match_.events;
    clockFactor_ = ClockFactorOf(events);
    seconds_.resize(events.size());
    for (std::size_t i = 1; i < events.size(); ++i) {
        // A clock that went back shows nothing between; a long silence is shown shortened.
        const double gap = static_cast<double>(events[i].timeMs - events[i - 1].timeMs) / 1000 * clockFactor_;
        // Times never decrease from one event to the next, which playback relies on when it looks
        // for events that are due.
        seconds_[i] = seconds_[i - 1] + std::clamp(gap, 0.0, LongestGapSeconds);
    }
    bool started = false;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (!Feed(whole_, i)) {
            // Nothing from this event on is fed to the rules, so whole_ keeps the state just
            // before it.
            refusedAt_ = i;
            break;
        }
        if (!started && whole_.State().matchStarted) {
            started = true;
            matchStart_ = i;
        }
    }
    // If the match never began, the start lies at the end of what can be shown, and the loop below
    // finds no steps or turns.
    if (!started) matchStart_ = Playable();
    turns_.push_back(matchStart_);
    for (std::size_t i = matchStart_; i < Playable(); ++i) {
        if (MatchEvent::ChangesTheMatch(events[i].code)) steps_.push_back(i);
        // A turn begins after the hand-over that leads to it. With the match starting at 4 and
        // hand-overs at 9 and 15, turns_ holds 4, 10 and 16.
        if (events[i].code == MatchEvent::PlayerTurn::Code) turns_.push_back(i + 1);
    }
    if (const auto& s = whole_.State(); s.outcome) {
        // The deciding event and the one announcing the end may differ. If index 80 decides and a
        // winner is declared at 82, the result belongs at 82; with no such event to come, it stays
        // at 80.
        std::size_t at = IndexOfSeq(s.decidedAt);
        for (std::size_t j = at; j < Playable(); ++j)
            if (EndsTheMatch(events[j].code)) {
                at = j;
                break;
            }
        if (at < Playable()) resultAt_ = at;
    }
}

bool Timeline::Feed(Rules::MatchReplay& replay, std::size_t i) const {
    const RecordedEvent& e = match_.events[i];
    return replay.Feed(e.actor, e.code, e.content, e.seq);
}

Rules::MatchReplay Timeline::ReplayTo(std::size_t n) const {
    Rules::MatchReplay replay(match_.players[0].actor, match_.players[1].actor);
    for (std::size_t i = 0; i < std::min(n, Playable()); ++i) Feed(replay, i);
    return replay;
}

bool Timeline::IsStep(std::size_t i) const { return std::binary_search(steps_.begin(), steps_.end(), i); }

// An event at i itself counts here but not in StepBefore: with steps at 4 and 9, StepFrom(9) is 9
// and StepBefore(9) is 4.
std::optional<std::size_t> Timeline::StepFrom(std::size_t i) const {
    auto it = std::lower_bound(steps_.begin(), steps_.end(), i);
    return it == steps_.end() ? std::nullopt : std::optional(*it);
}

std::optional<std::size_t> Timeline::StepBefore(std::size_t i) const {
    auto it = std::lower_bound(steps_.begin(), steps_.end(), i);
    return it == steps_.begin() ? std::nullopt : std::optional(*std::prev(it));
}

// Strictly after i, so that asking from a turn's own start moves on to the next one.
std::optional<std::size_t> Timeline::TurnAfter(std::size_t i) const {
    auto it = std::upper_bound(turns_.begin(), turns_.end(), i);
    return it == turns_.end() ? std::nullopt : std::optional(*it);
}

std::optional<std::size_t> Timeline::TurnBefore(std::size_t i) const {
    auto it = std::lower_bound(turns_.begin(), turns_.end(), i);
    return it == turns_.begin() ? std::nullopt : std::optional(*std::prev(it));
}

// Entry numbers also cover joins and other entries that are not events, so they can't serve as
// indices. The search needs events in ascending entry order and gives their count if none reaches
// seq.
std::size_t Timeline::IndexOfSeq(std::uint64_t seq) const {
    const auto& events = match_.events;
    auto it = std::lower_bound(events.begin(), events.end(), seq,
                               [](const RecordedEvent& e, std::uint64_t s) { return e.seq < s; });
    return static_cast<std::size_t>(it - events.begin());
}

Timeline::Presence Timeline::PresenceBefore(std::size_t n, Colour c) const {
    Presence p;
    for (std::size_t i = matchStart_; i < std::min(n, Size()); ++i) {
        const RecordedEvent& e = match_.events[i];
        if (e.code != BeaconCode || SideOf(e.actor) != c) continue;
        // The first beacon costs nothing, having no earlier one to measure from. Silence after the
        // last beacon is not included.
        if (p.lastBeacon) p.spent += std::max(0.0, seconds_[i] - *p.lastBeacon - AbsenceNoticeSeconds);
        p.lastBeacon = seconds_[i];
    }
    p.spent = std::min(p.spent, AbsenceAllowanceSeconds);
    return p;
}

Rules::MatchState SeenFrom(const Rules::MatchState& s, Colour side) {
    if (side == Colour::Blue) return s;
    // Board, players, turn and outcome have to be turned together, or the state would mix both
    // sides' views.
    Rules::MatchState seen = s;
    seen.board = Rules::Mirrored(s.board);
    std::swap(seen.players[0], seen.players[1]);
    seen.turn.colour = Board::Other(s.turn.colour);
    if (s.outcome) seen.outcome = SeenFrom(*s.outcome, side);
    return seen;
}

Rules::Outcome SeenFrom(const Rules::Outcome& o, Colour side) {
    return {side == Colour::Blue ? o.winner : Board::Other(o.winner), o.reason};
}

}  // namespace Com::Zorvani::Pavrelo::Replay
