/*
 * Turns the records of a contest's room into a finding: a winner, a cancellation or a review, with
 * the steps that led there. Gather first flattens the records into one list of events with user
 * ids already resolved, and Decide then runs an ordered series of checks over that list, the first
 * conclusive one ending it. Where a win by absence is claimed, AbsenceSeconds measures the other
 * player's silence from the same list, so its result depends on the order in which Gather appended
 * the events. Nothing is stored here; the caller applies the finding to the contest.
 */
#include "domain/Evidence.h"

#include "domain/Contests.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace DevBackend::Evidence {

using Ludo::Record::EntryKind;

// Actor numbers are resolved per record, so the record's index is needed too. An unknown record or
// actor gives an empty string.
std::string MatchEvidence::UserOf(std::size_t record, std::int32_t actor) const {
  if (record >= actors.size()) return {};
  auto user = actors[record].find(actor);
  return user == actors[record].end() ? std::string() : user->second;
}

MatchEvidence Gather(const std::vector<Ludo::Record::Check>& records) {
  MatchEvidence e;
  e.records = records.size();
  for (const auto& record : records) {
    // One record that is empty or starts with another code clears the flag for the whole evidence;
    // no later record sets it back.
    if (record.entries.empty() || record.entries.front().code != Ludo::Record::AdmitsByTicket) e.byTicket = false;
    auto& users = e.actors.emplace_back();  // actor -> user id; a rejoin keeps both
    for (const auto& entry : record.entries) {
      if (entry.kind == EntryKind::Join) {
        users[entry.actor] = entry.text;
        if (std::find(e.joined.begin(), e.joined.end(), entry.text) == e.joined.end()) e.joined.push_back(entry.text);
      } else if (entry.kind == EntryKind::Event) {
        auto user = users.find(entry.actor);
        // The user is resolved as of this point in the record, so an event ahead of its actor's
        // join gets an empty user. Content that does not unhex becomes empty, but the event still
        // counts.
        e.events.push_back({user == users.end() ? std::string() : user->second, entry.actor, entry.code,
                            Ludo::Record::Unhex(entry.content).value_or(std::string()), entry.timeMs,
                            e.actors.size() - 1, entry.seq});
      }
    }
  }
  return e;
}

bool IsMatchCode(int code) { return code != 10 && code != 12 && code != 13 && code != 14; }

namespace {

bool EndsMatch(int code) { return code == 8 || code == 9 || code == 17; }

bool TookPart(const MatchEvidence& e, const std::string& user) {
  return std::any_of(e.events.begin(), e.events.end(),
                     [&](const RecordedEvent& ev) { return ev.user == user && IsMatchCode(ev.code); });
}

// Each gap's beacons, less the silence the other device waits before it starts counting.
double Credit(int beacons) { return std::max(0.0, beacons * BeaconSeconds - AbsenceNoticeSeconds); }

}  // namespace

// Sums the silences of `absent`, measured in beacons of `present`. Each gap is credited
// separately: 3 beacons, a sign of the absent player, then 2 more give Credit(3) + Credit(2), not
// Credit(5), so short silences cannot add up to an absence.
double AbsenceSeconds(const MatchEvidence& e, const std::string& absent, const std::string& present) {
  double gone = 0;
  int beacons = 0;  // the present player's, since the absent one was last heard
  bool started = false;
  for (const auto& ev : e.events) {
    if (!IsMatchCode(ev.code)) continue;
    if (EndsMatch(ev.code)) break;  // what comes after the end is no absence from the match
    if (ev.user == absent) {
      if (started) gone += Credit(beacons);
      beacons = 0;
      started = true;
    } else if (ev.user == present) {
      started = true;
      if (ev.code == BeaconCode) ++beacons;
    }
  }
  // The last gap has no returning event to close it, so it is credited here.
  return gone + Credit(beacons);
}

Finding Decide(const std::array<std::string, 2>& players, const std::vector<Claim>& claims,
               const MatchEvidence& e, const Replay& replay) {
  Finding f;
  auto say = [&](std::string step) { f.steps.push_back(std::move(step)); };
  auto decide = [&](Finding::Kind kind, std::string winner = {}) {
    f.kind = kind;
    f.winner = std::move(winner);
    return f;
  };
  say(fmt::format("{} record(s) of the room", e.records));
  // This must come before the checks below, which all compare user ids.
  if (!e.byTicket) {
    say("the room admitted players without the backend's tickets: its user ids prove nothing");
    return decide(Finding::Kind::Review);
  }
  for (const auto& joined : e.joined)
    if (joined != players[0] && joined != players[1]) {
      say("user " + joined + ", not a player of this contest, joined the room");
      return decide(Finding::Kind::Review);
    }
  for (const auto& player : players)
    if (std::find(e.joined.begin(), e.joined.end(), player) == e.joined.end()) {
      say("user " + player + " never joined the room: no match was played, the contest is cancelled");
      return decide(Finding::Kind::Cancel);
    }
  const bool played[2] = {TookPart(e, players[0]), TookPart(e, players[1])};
  // If just one side took part the checks go on, since the other may have been absent.
  if (!played[0] && !played[1]) {
    say("both players joined, but neither took part in a match: the contest is cancelled");
    return decide(Finding::Kind::Cancel);
  }
  say("both players joined the room");

  // Who claims the other was away: an upload of a win by absence, or the match's own end.
  std::vector<std::string> absenceClaims;
  for (const Claim& claim : claims)
    if (claim.result == ResultWon && claim.reason == "1") absenceClaims.push_back(claim.user);
  // A replay that fails ends in review even when an absence is claimed, whereas with no replay
  // function at all the claims are still measured.
  if (replay) {
    ReplayOutcome outcome = replay(e);
    if (outcome.replayed && outcome.winner) {
      say("the replay of the record's moves: " + outcome.why + "; user " + *outcome.winner + " won");
      return decide(Finding::Kind::Winner, *outcome.winner);
    }
    say(outcome.replayed ? "the replay of the record's moves: " + outcome.why
                         : "the record's moves cannot be replayed: " + outcome.why);
    if (!outcome.replayed) return decide(Finding::Kind::Review);
    if (outcome.absenceClaimedBy &&
        std::find(absenceClaims.begin(), absenceClaims.end(), *outcome.absenceClaimedBy) == absenceClaims.end())
      absenceClaims.push_back(*outcome.absenceClaimedBy);
  } else {
    say("the record's moves were not replayed (no match rules at hand)");
  }

  // Claims from uploads are tried before the one the replay added, and the first that holds wins.
  for (const std::string& claimant : absenceClaims) {
    const std::string& other = claimant == players[0] ? players[1] : players[0];
    const double gone = AbsenceSeconds(e, other, claimant);
    if (gone + AbsenceToleranceSeconds >= AbsenceAllowanceSeconds) {
      say(fmt::format("user {} was gone for {:.1f} s of the match (allowance {:.0f} s): the absence win of user {} stands",
                      other, gone, AbsenceAllowanceSeconds, claimant));
      return decide(Finding::Kind::Winner, claimant);
    }
    say(fmt::format("user {} claims a win by absence, but user {} was gone for only {:.1f} s of the match", claimant,
                    other, gone));
  }
  // Two uploads that both claim an ordinary win end here when the replay names neither a winner
  // nor an absence.
  say("nothing in the record settles the contest: it is left for review");
  return decide(Finding::Kind::Review);
}

}  // namespace DevBackend::Evidence
