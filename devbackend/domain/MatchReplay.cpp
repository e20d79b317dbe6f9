#include "domain/MatchReplay.h"

namespace DevBackend {

Evidence::Replay MatchRules() { return {}; }

}  // namespace DevBackend
