#include "domain/MatchReplay.h"

#include "engine/rules/MatchReplay.h"
#include "roomprotocol/RoomValue.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <vector>

namespace DevBackend {

namespace {

namespace Rules = Com::Zorvani::Pavrelo::Rules;

// The match is the last record in which somebody rolled the dice (code 1). Its first player,
// who takes the first turn, is the room's master client at the start: its creator, the player
// with the lowest actor number.
Evidence::ReplayOutcome Replay(const Evidence::MatchEvidence& e) {
  constexpr int DiceCode = 1;
  std::optional<std::size_t> record;
  for (const auto& ev : e.events)
    if (ev.code == DiceCode) record = ev.record;
  if (!record) return {true, std::nullopt, std::nullopt, "nobody rolled the dice"};
  // A player who left and came back has a new actor number: each player plays under its first.
  std::map<std::string, std::int32_t> canonical;
  for (const auto& [actor, user] : e.actors.at(*record)) canonical.emplace(user, actor);
  auto player = [&](std::int32_t actor) { return canonical[e.UserOf(*record, actor)]; };
  std::vector<std::int32_t> seats;
  for (const auto& [user, actor] : canonical) seats.push_back(actor);
  if (seats.size() != 2) return {false, std::nullopt, std::nullopt, "the match's room did not hold two players"};
  std::sort(seats.begin(), seats.end());

  Rules::MatchReplay replay(seats[0], seats[1]);
  std::size_t moves = 0;
  for (const auto& ev : e.events) {
    if (ev.record != *record) continue;
    Ludo::Room::RoomValue content;
    if (!Ludo::Room::DecodeValue(ev.content, content))
      return {false, std::nullopt, std::nullopt, fmt::format("entry {}'s content is no event content", ev.seq)};
    ++moves;
    if (!replay.Feed(player(ev.actor), static_cast<std::uint8_t>(ev.code), content, ev.seq)) break;
  }
  if (const auto& refused = replay.Refusal()) return {false, std::nullopt, std::nullopt, refused->Describe()};
  const auto& state = replay.State();
  if (!state.outcome)
    return {true, std::nullopt, std::nullopt,
            fmt::format("{} events replayed, the match not decided (turn {})", moves, state.turnNumber)};
  const std::string winner = e.UserOf(*record, state.Player(state.outcome->winner).actor);
  const std::string how = fmt::format("{} events replayed, decided at entry {} ({})", moves, state.decidedAt,
                                      Rules::Describe(state.outcome->reason));
  // The rules have no clock: how long the other was away is for the record's times to show.
  if (state.outcome->reason == Rules::EndReason::OpponentAbsent) return {true, std::nullopt, winner, how};
  return {true, winner, std::nullopt, how};
}

}  // namespace

Evidence::Replay MatchRules() { return Replay; }

}  // namespace DevBackend
