#pragma once
// A contest backend inside the process for the two devices of MatchDevices: it answers
// the hosted result uploads with the contest's verdict and the game status query with
// what it holds, as the contest backend does. The first decisive upload decides: a win
// makes its sender the winner, a loss makes the other device the winner; a cancellation
// before that cancels the contest. Replies come after `replyDelay` seconds.
#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/outcome/MatchBackend.h"

namespace Com::Zorvani::Pavrelo::Testing {

class FakeContest {
public:
    struct Upload {
        int device;
        std::string result, reason;
        bool isMoveExhausted;
    };
    float replyDelay = 0.3f;
    // While set the backend answers nothing: an upload's sender hears after 10 s that it
    // is still being sent, and gets its verdict once the backend is back (Restore).
    std::atomic<bool> down = false;

    // The backend device 0 or 1 talks to.
    MatchBackend& Device(int device) { return devices_[device]; }

    int Winner() const;  // -1 while undecided
    bool Cancelled() const;
    std::vector<Upload> Uploads() const;
    // The last verdict (contest_status) that reached each device, 0 before any.
    int VerdictReceived(int device) const;
    // Sets the contest's state as if decided elsewhere (e.g. the opponent already won).
    void Decide(int winner);
    // Back after being down: what each device sent meanwhile is answered (call on the
    // device's own thread).
    void Restore(int device);

private:
    class DeviceBackend : public MatchBackend {
    public:
        FakeContest* contest = nullptr;
        int device = 0;
        void SubmitHostedResult(Runtime::Behaviour& owner, const std::string& result, bool isMoveExhausted,
                                const std::string& reason, std::function<void(const HostedVerdict&)> onVerdict,
                                std::function<void()> onStillSending) override;
        void ReportStoreWin(Runtime::Behaviour& owner, int stake,
                            std::function<void(const StoreResultReply&)> onReply) override;
        void ReportStoreLoss(Runtime::Behaviour& owner, int stake,
                             std::function<void(const StoreResultReply&)> onReply) override;
        void QueryGameStatus(Runtime::Behaviour& owner, std::function<void(const GameStatusReply&)> onReply) override;
    };
    HostedVerdict Record(const Upload& u);
    GameStatusReply Status(int device) const;
    void Later(Runtime::Behaviour& owner, std::function<void()> fn);
    struct Held {
        Runtime::Handle<Runtime::Behaviour> owner;
        std::function<void()> deliver;
    };
    std::array<std::vector<Held>, 2> held_;

    mutable std::mutex mutex_;
    int winner_ = -1;
    bool cancelled_ = false;
    std::vector<Upload> uploads_;
    int replies_ = 0;
    std::array<int, 2> received_{};
    std::array<DeviceBackend, 2> devices_ = [this] {
        std::array<DeviceBackend, 2> d;
        for (int i = 0; i < 2; ++i) d[i].contest = this, d[i].device = i;
        return d;
    }();
};

}  // namespace Com::Zorvani::Pavrelo::Testing
