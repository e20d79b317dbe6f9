/*
 * Decides whether a device's journal and the other device's answer describe the same match, then
 * rebuilds its state. ResumeMatch checks actors and codes, compares the two records sender by
 * sender, and only then feeds the answer and the lost events through one MatchReplay. A failed
 * check returns at once with a reason and no match. Mirrored stands apart and flips a board
 * between the two players' views.
 */
#include "engine/rules/MatchResume.h"

namespace Com::Zorvani::Pavrelo::Rules {

namespace {

// The positions of one sender's events, in order.
std::vector<std::size_t> Of(const std::vector<LoggedEvent>& events, std::int32_t sender) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].sender == sender) at.push_back(i);
    return at;
}

// The sender is not compared, because both lists passed in have already been filtered to one
// sender by Of.
bool Same(const LoggedEvent& a, const LoggedEvent& b) { return a.code == b.code && a.content == b.content; }

std::string Nth(std::size_t i) { return std::to_string(i + 1); }

ResumeOutcome Refused(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

ResumeOutcome ResumeMatch(std::int32_t self, std::int32_t other, std::int32_t firstActor,
                          std::optional<std::int32_t> journalFirst, const std::vector<LoggedEvent>& journal,
                          const std::vector<LoggedEvent>& answer) {
    if (self == other || self <= 0 || other <= 0) return Refused("the room does not hold two players");
    if (firstActor != self && firstActor != other)
        return Refused("the answer names actor " + std::to_string(firstActor) + " as the first player");
    if (journalFirst && *journalFirst != firstActor)
        return Refused("the answer names actor " + std::to_string(firstActor) + " as the first player, the journal actor " +
                       std::to_string(*journalFirst));
    // Checked before the comparison, since Of would silently leave out an event from a third
    // actor.
    for (std::size_t i = 0; i < answer.size(); ++i) {
        if (answer[i].sender != self && answer[i].sender != other)
            return Refused("event " + Nth(i) + " of the answer is from actor " + std::to_string(answer[i].sender));
        if (!MatchEvent::ChangesTheMatch(answer[i].code))
            return Refused("event " + Nth(i) + " of the answer has code " + std::to_string(answer[i].code) +
                           ", which does not change the match");
    }

    // Of gives positions, so the k-th entries pair a sender's k-th event on both sides, even where
    // the two records interleave the players differently.
    const std::vector<std::size_t> otherMet = Of(journal, other), otherSent = Of(answer, other);
    if (otherSent.size() < otherMet.size())
        return Refused("the answer holds " + std::to_string(otherSent.size()) + " events of the other player, this device met " +
                       std::to_string(otherMet.size()));
    for (std::size_t k = 0; k < otherMet.size(); ++k)
        if (!Same(journal[otherMet[k]], answer[otherSent[k]]))
            return Refused("the other player's event " + Nth(k) + " in the answer is not the one this device met");

    const std::vector<std::size_t> selfSent = Of(journal, self), selfMet = Of(answer, self);
    if (selfMet.size() > selfSent.size())
        return Refused("the answer holds " + std::to_string(selfMet.size()) + " events of this device, it sent " +
                       std::to_string(selfSent.size()));
    for (std::size_t k = 0; k < selfMet.size(); ++k)
        if (!Same(journal[selfSent[k]], answer[selfMet[k]]))
            return Refused("this device's event " + Nth(k) + " in the answer is not the one it sent");
    // selfSent[selfMet.size()] is the first event the answer lacks; later ones have higher
    // positions, so testing it covers them too. With a journal of self, other, self, an answer
    // holding one own event passes (position 2 is after 1), while one holding none is refused (0
    // is before 1).
    if (selfMet.size() < selfSent.size() && !otherMet.empty() && selfSent[selfMet.size()] < otherMet.back())
        return Refused("the answer lacks this device's event " + Nth(selfMet.size()) +
                       ", sent before the last event it met from the other player");

    MatchReplay replay(firstActor, firstActor == self ? other : self);
    for (std::size_t i = 0; i < answer.size(); ++i)
        if (!replay.Feed(answer[i].sender, answer[i].code, answer[i].content, i + 1))
            return Refused("the rules refuse the answer's " + replay.Refusal()->Describe());
    ResumedMatch resumed{{}, *replay.SideOf(self), {}};
    for (std::size_t k = selfMet.size(); k < selfSent.size(); ++k) {
        const LoggedEvent& e = journal[selfSent[k]];
        // The numbering runs on from the answer: after 10 events the third lost one finds
        // lost.size() at 2 and is fed as 13.
        if (!replay.Feed(e.sender, e.code, e.content, answer.size() + resumed.lost.size() + 1))
            return Refused("the rules refuse this device's lost event " + Nth(k) + " after the answer: " +
                           replay.Refusal()->why);
        resumed.lost.push_back(e);
    }
    // Taken only now, so that it includes the lost events.
    resumed.state = replay.State();
    return {std::move(resumed), {}};
}

BoardState Mirrored(const BoardState& b) {
    BoardState m;
    // Walking the squares, not the token numbers, places tokens that share a square in the order b
    // holds them. A green 3 at step 10 becomes a blue 3 at step 10.
    for (int square = 0; square < Board::SquareCount; ++square)
        for (TokenRef t : b.On(square)) m.PutOpen({Board::Other(t.colour), t.number}, b.Token(t).steps);
    return m;
}

}  // namespace Com::Zorvani::Pavrelo::Rules
