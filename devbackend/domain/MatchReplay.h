#pragma once
// The replay of a room record's moves with the match rules, for verdicts from evidence.
#include "core/Settings.h"
#include "domain/Contests.h"
#include "domain/Evidence.h"

namespace DevBackend {

// The replay of the record's match with the match rules (engine/rules): who won on the board,
// or that the match ended by a claim of absence, or the first event the rules refuse.
Evidence::Replay MatchRules();

// The settings' wait for a record, with the match rules.
inline VerdictRules VerdictRulesFor(const Settings& settings) { return {settings.evidenceSeconds * 1000, MatchRules()}; }

}  // namespace DevBackend
