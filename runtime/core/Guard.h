#pragma once
// Loud guards: for a state that should not happen but that the game survives (an object gone
// that a screen still reaches for, a reply for a panel already closed). The first time a guard
// trips at its site it logs one warning with the file, line, function and the condition that
// failed; then (and every later time, silently) it takes its way out. Checks of the runtime's
// own invariants, which stop the process, are LUDO_ASSERT (Assert.h).
//
//   LUDO_GUARD(panel);                  // returns from a void function
//   LUDO_GUARD_RETURN(gc, false);       // returns a value
//   LUDO_GUARD_CONTINUE(marker);        // next turn of the loop
//   LUDO_GUARD_BREAK(node);             // out of the loop
//   if (LUDO_CHECK(timerImg)) timerImg->fillAmount = 1;   // a test that says when it fails
#include <atomic>

namespace Runtime {

// Logs the trip of a guard (once per site: `seen` is the site's own flag).
void GuardTripped(std::atomic<bool>& seen, const char* condition, const char* file, int line, const char* function);

// `holds`, after logging its failure (once per site) when it does not.
inline bool GuardHolds(bool holds, std::atomic<bool>& seen, const char* condition, const char* file, int line,
                       const char* function) {
    if (!holds) GuardTripped(seen, condition, file, line, function);
    return holds;
}

}  // namespace Runtime

#define LUDO_GUARD_REPORT_(condition)                                                                   \
    do {                                                                                                \
        static std::atomic<bool> ludoGuardSeen_{false};                                                 \
        ::Runtime::GuardTripped(ludoGuardSeen_, #condition, __FILE__, __LINE__, __func__);               \
    } while (0)

#define LUDO_GUARD_WITH_(condition, exit)  \
    if (static_cast<bool>(condition)) {    \
    } else {                               \
        LUDO_GUARD_REPORT_(condition);     \
        exit;                              \
    }

// The site's own flag, from an expression.
#define LUDO_GUARD_SITE_()                         \
    []() -> std::atomic<bool>& {                   \
        static std::atomic<bool> ludoGuardSeen_{false}; \
        return ludoGuardSeen_;                     \
    }()

#define LUDO_CHECK(condition) \
    ::Runtime::GuardHolds(static_cast<bool>(condition), LUDO_GUARD_SITE_(), #condition, __FILE__, __LINE__, __func__)

#define LUDO_GUARD(condition) LUDO_GUARD_WITH_(condition, return)
#define LUDO_GUARD_RETURN(condition, value) LUDO_GUARD_WITH_(condition, return value)
#define LUDO_GUARD_CONTINUE(condition) LUDO_GUARD_WITH_(condition, continue)
#define LUDO_GUARD_BREAK(condition) LUDO_GUARD_WITH_(condition, break)
