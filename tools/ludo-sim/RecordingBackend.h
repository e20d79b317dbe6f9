#pragma once
// Wraps a device's match backend, fake or real, and keeps what the simulator tallies: the
// hosted results the device submitted and the verdict it last received.
#include <atomic>

#include "engine/outcome/MatchBackend.h"

namespace Ludo::Sim {

class RecordingBackend : public Com::Zorvani::Pavrelo::MatchBackend {
public:
    using HostedVerdict = Com::Zorvani::Pavrelo::HostedVerdict;
    using StoreResultReply = Com::Zorvani::Pavrelo::StoreResultReply;
    using GameStatusReply = Com::Zorvani::Pavrelo::GameStatusReply;

    explicit RecordingBackend(MatchBackend& inner) : inner_(inner) {}

    // Hosted result submissions (a resend of the same upload is not a new one).
    int Uploads() const { return uploads_; }
    // The last verdict received: 1 won, 2 lost, 3 cancelled; 0 before any, or when the reply
    // named none (a refusal, a contest under review).
    int Verdict() const { return verdict_; }

    // The verdict a hosted reply names, accepted (contest_status) or not (status_code).
    static int VerdictOf(const HostedVerdict& v);

    void SubmitHostedResult(Runtime::Behaviour& owner, const std::string& result, bool isMoveExhausted,
                            const std::string& reason, std::function<void(const HostedVerdict&)> onVerdict,
                            std::function<void()> onStillSending) override;
    void ReportStoreWin(Runtime::Behaviour& owner, int stake,
                        std::function<void(const StoreResultReply&)> onReply) override {
        inner_.ReportStoreWin(owner, stake, std::move(onReply));
    }
    void ReportStoreLoss(Runtime::Behaviour& owner, int stake,
                         std::function<void(const StoreResultReply&)> onReply) override {
        inner_.ReportStoreLoss(owner, stake, std::move(onReply));
    }
    void QueryGameStatus(Runtime::Behaviour& owner, std::function<void(const GameStatusReply&)> onReply) override {
        inner_.QueryGameStatus(owner, std::move(onReply));
    }
    void RegisterStoreMatch(Runtime::Behaviour& owner, int stake, const std::string& roomName,
                            std::function<void(const std::string& matchId)> onRegistered) override {
        inner_.RegisterStoreMatch(owner, stake, roomName, std::move(onRegistered));
    }

private:
    MatchBackend& inner_;
    // Written on the device's thread, read by the simulator between lockstep frames.
    std::atomic<int> uploads_ = 0;
    std::atomic<int> verdict_ = 0;
};

}  // namespace Ludo::Sim
