#pragma once
#include <memory>
#include <string>

namespace Com::Zorvani::Pavrelo {

// How a backend call ended. Every call ends exactly once with one of these, handed to its
// caller (unless the caller is gone by then: then the call is dropped with it).
enum class CallOutcome {
    Success,     // a 2xx reply that reads as its record
    HttpError,   // any other status (with its record when the body reads as one), or no reply at
                 // all: no connection, a refused server key, a request that could not be sent
    TimedOut,    // no whole reply within the call's deadline
    Unreadable,  // a 2xx reply that is not its record: not JSON, a value of the wrong kind, empty
};

const char* ToString(CallOutcome outcome);

// What the caller of an endpoint receives.
template <class Model>
struct BackendReply {
    CallOutcome outcome = CallOutcome::HttpError;
    long httpStatus = 0;            // 0 when no reply came
    std::shared_ptr<Model> record;  // the body read into the record; null when it could not be
    std::string error;              // why it failed, for the log

    bool Succeeded() const { return outcome == CallOutcome::Success; }
};

}  // namespace Com::Zorvani::Pavrelo
