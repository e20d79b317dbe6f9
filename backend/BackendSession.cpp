/*
 * Gives each thread its own session, built on first use.
 */
#include "backend/BackendSession.h"

namespace Com::Zorvani::Pavrelo {

BackendSession& BackendSession::Current() {
    static thread_local BackendSession session;
    return session;
}

}  // namespace Com::Zorvani::Pavrelo
