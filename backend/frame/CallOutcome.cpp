/*
 * Gives each call outcome the short text used in failure log lines; the results are string
 * literals, so callers must not free them.
 */
#include "backend/frame/CallOutcome.h"

namespace Com::Zorvani::Pavrelo {

const char* ToString(CallOutcome outcome) {
    switch (outcome) {
        case CallOutcome::Success: return "success";
        case CallOutcome::HttpError: return "HTTP error";
        case CallOutcome::TimedOut: return "timed out";
        case CallOutcome::Unreadable: return "unreadable reply";
    }
    // Reached only by a value that is none of the enumerators.
    return "unknown";
}

}  // namespace Com::Zorvani::Pavrelo
