#pragma once
// The match outcome's backend over the real endpoints: the durable hosted upload, the
// store-mode win and loss calls and the game status query.
#include "engine/outcome/MatchBackend.h"

namespace Com::Zorvani::Pavrelo {

class BackendMatchReports : public MatchBackend {
public:
    void SubmitHostedResult(Runtime::Behaviour& owner, const std::string& result, bool isMoveExhausted,
                            const std::string& reason, std::function<void(const HostedVerdict&)> onVerdict,
                            std::function<void()> onStillSending) override;
    void ReportStoreWin(Runtime::Behaviour& owner, int stake,
                        std::function<void(const StoreResultReply&)> onReply) override;
    void ReportStoreLoss(Runtime::Behaviour& owner, int stake,
                         std::function<void(const StoreResultReply&)> onReply) override;
    void QueryGameStatus(Runtime::Behaviour& owner, std::function<void(const GameStatusReply&)> onReply) override;
    void RegisterStoreMatch(Runtime::Behaviour& owner, int stake, const std::string& roomName,
                            std::function<void(const std::string& matchId)> onRegistered) override;

    // Makes this the device's match backend and points the backend's session readers at
    // GameConstants (bearer token, contest id, capture count).
    static void InstallForDevice();
};

}  // namespace Com::Zorvani::Pavrelo
