#pragma once
// Checks of the runtime's own invariants, compiled into the sanitizer build (LUDO_DEBUG_CHECKS)
// and out of every other: a broken one stops the process at the place it broke, with the
// condition and a reason.
#include <cstdio>
#include <cstdlib>

namespace Runtime {

[[noreturn]] inline void AssertionFailed(const char* condition, const char* why, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: runtime invariant broken: %s (%s)\n", file, line, why, condition);
    std::abort();
}

}  // namespace Runtime

#ifdef LUDO_DEBUG_CHECKS
#define LUDO_ASSERT(condition, why) \
    ((condition) ? static_cast<void>(0) : ::Runtime::AssertionFailed(#condition, why, __FILE__, __LINE__))
#else
#define LUDO_ASSERT(condition, why) static_cast<void>(0)
#endif
