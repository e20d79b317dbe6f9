#pragma once
// The replay of a room record's moves with the match rules, for verdicts from evidence.
#include "core/Settings.h"
#include "domain/Contests.h"
#include "domain/Evidence.h"

namespace DevBackend {

// Empty while the backend has no match rules to replay with.
Evidence::Replay MatchRules();

// The settings' wait for a record, with the match rules.
inline VerdictRules VerdictRulesFor(const Settings& settings) { return {settings.evidenceSeconds * 1000, MatchRules()}; }

}  // namespace DevBackend
