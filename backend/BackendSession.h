#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "runtime/platform/SessionToken.h"

namespace Com::Zorvani::Pavrelo {

// The account values the backend requests send: the bearer token, the hosted contest id
// and the capture count of store-mode results. The token has one copy, the device's
// Runtime::SessionToken() (GameConstants::Current().jwtToken names the same text). The other two
// belong to GameConstants; the requests read them through these readers, which the match
// engine points at its own fields. Until it does (and in this folder's tests) they read the
// values held here. Device-scoped.
class BackendSession {
public:
    struct Readers {
        std::function<std::optional<std::string>()> contestId;   // absent until the host sent one
        std::function<int()> tokenCaptured;
    };

    static BackendSession& Current();

    void SetReaders(Readers readers) { readers_ = std::move(readers); }
    // "Bearer <token>", "" before sign-in.
    static std::string JwtToken() { return Runtime::SessionToken(); }
    std::optional<std::string> ContestId() const { return readers_.contestId ? readers_.contestId() : contestId; }
    int TokenCaptured() const { return readers_.tokenCaptured ? readers_.tokenCaptured() : tokenCaptured; }

    // Held values, used while no readers are set.
    std::optional<std::string> contestId;
    int tokenCaptured = 0;

    // When set, no call of this device waits longer than this for its reply, whatever its
    // own deadline (tests: a time-out without the wait).
    std::optional<std::chrono::milliseconds> longestCall;

private:
    Readers readers_;
};

}  // namespace Com::Zorvani::Pavrelo
