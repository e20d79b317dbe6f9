#pragma once
// What the match outcome needs of the backend: the hosted result upload, the store-mode win
// and loss reports and the game status query. The app points each device at the real
// endpoints (engine/outcome/BackendMatchReports); tests and the simulator at a contest fake.
// Replies are delivered on the device's main thread, and only while `owner` exists.
#include <functional>
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"

namespace Com::Zorvani::Pavrelo {

// The `response` of a hosted result reply.
struct HostedVerdict {
    bool status = false;
    int contest_status = 0;  // 1 won, 2 lost, 3 cancelled
    int status_code = 0;     // 306 cancelled, 307 lost, 308 won, 309 under review (when status is false)
    std::string message;
};

// A store-mode win or loss reply.
struct StoreResultReply {
    int response_code = 0;  // 200 accepted, 803 sign-in no longer valid
    int numOfCoins = 0;     // the new coin balance
    std::string message;
};

struct GameStatusReply {
    int response_code = 0;
    int data = 0;  // 1 this player lost, 2 this player won, 3 not decided, 4 abandoned
    std::string message;
};

class MatchBackend {
public:
    virtual ~MatchBackend() = default;

    // result "1" won, "2" lost, "3" cancelled; reason "1".."7" or empty. onStillSending runs
    // once when no reply has come for a while (the upload goes on).
    virtual void SubmitHostedResult(Runtime::Behaviour& owner, const std::string& result, bool isMoveExhausted,
                                    const std::string& reason, std::function<void(const HostedVerdict&)> onVerdict,
                                    std::function<void()> onStillSending) = 0;
    // Both take the match's stake; the win report sends twice that, the amount won.
    virtual void ReportStoreWin(Runtime::Behaviour& owner, int stake,
                                std::function<void(const StoreResultReply&)> onReply) = 0;
    virtual void ReportStoreLoss(Runtime::Behaviour& owner, int stake,
                                 std::function<void(const StoreResultReply&)> onReply) = 0;
    virtual void QueryGameStatus(Runtime::Behaviour& owner, std::function<void(const GameStatusReply&)> onReply) = 0;
    // Store mode: registers the match and its stake; `onRegistered` gets the backend's id of
    // the match, which the win and loss reports name. A backend without store matches does
    // nothing.
    virtual void RegisterStoreMatch(Runtime::Behaviour& owner, int stake, const std::string& roomName,
                                    std::function<void(const std::string& matchId)> onRegistered) {
        (void)owner, (void)stake, (void)roomName, (void)onRegistered;
    }

    // The device's backend; none means results are decided and shown but not reported.
    static MatchBackend*& Current() {
        static Runtime::DeviceValue<MatchBackend*> current{nullptr};
        return current;
    }
};

}  // namespace Com::Zorvani::Pavrelo
