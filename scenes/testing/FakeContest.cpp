/*
 * Plays the contest server for two devices, 0 and 1, with one shared outcome kept in memory.
 * Result and status requests become closures that Later schedules on the caller or, while down is
 * set, that wait for Restore. The outcome is read or changed when the closure runs, not when the
 * request is made, so the order of delivery decides the contest.
 */
#include "scenes/testing/FakeContest.h"

namespace Com::Zorvani::Pavrelo::Testing {

int FakeContest::Winner() const {
    std::lock_guard lock(mutex_);
    return winner_;
}

bool FakeContest::Cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

std::vector<FakeContest::Upload> FakeContest::Uploads() const {
    std::lock_guard lock(mutex_);
    return uploads_;
}

// Ends the outage for both devices but sends only this device's held replies, in the order they
// were made and after the usual delay. Replies whose owner handle is empty are dropped.
void FakeContest::Restore(int device) {
    down = false;
    for (Held& h : held_[device])
        if (h.owner) Later(*h.owner, h.deliver);
    held_[device].clear();
}

int FakeContest::VerdictReceived(int device) const {
    std::lock_guard lock(mutex_);
    return received_[device];
}

// Overwrites an earlier winner but leaves a cancellation standing, and that still takes precedence
// in replies.
void FakeContest::Decide(int winner) {
    std::lock_guard lock(mutex_);
    winner_ = winner;
}

HostedVerdict FakeContest::Record(const Upload& u) {
    std::lock_guard lock(mutex_);
    uploads_.push_back(u);
    // The first deciding upload settles the outcome. If device 0 sends "1" and device 1 then does
    // too, both are stored, but the winner stays 0 and device 1 is told 2.
    if (winner_ < 0 && !cancelled_) {
        if (u.result == "1") winner_ = u.device;
        else if (u.result == "2") winner_ = 1 - u.device;
        else if (u.result == "3") cancelled_ = true;
    }
    HostedVerdict v;
    v.status = true;
    v.contest_status = cancelled_ ? 3 : winner_ == u.device ? 1 : 2;
    v.message = "Result updated";
    return v;
}

GameStatusReply FakeContest::Status(int device) const {
    std::lock_guard lock(mutex_);
    GameStatusReply r;
    r.response_code = 200;
    // These codes differ from the verdict's: a device's own win is 2 here but 1 in Record.
    r.data = cancelled_ ? 4 : winner_ < 0 ? 3 : winner_ == device ? 2 : 1;
    return r;
}

void FakeContest::Later(Runtime::Behaviour& owner, std::function<void()> fn) {
    int n;
    {
        std::lock_guard lock(mutex_);
        n = ++replies_;
    }
    // The counter gives each pending reply its own name. The lock is released before the owner is
    // called.
    owner.Invoke("fakeContestReply" + std::to_string(n), std::move(fn), replyDelay);
}

void FakeContest::DeviceBackend::SubmitHostedResult(Runtime::Behaviour& owner, const std::string& result,
                                                    bool isMoveExhausted, const std::string& reason,
                                                    std::function<void(const HostedVerdict&)> onVerdict,
                                                    std::function<void()> onStillSending) {
    // The closure keeps this backend's pointer, so the backend has to outlive pending replies.
    auto deliver = [this, onVerdict, result, reason, isMoveExhausted] {
        HostedVerdict v = contest->Record({device, result, reason, isMoveExhausted});
        {
            std::lock_guard lock(contest->mutex_);
            contest->received_[device] = v.contest_status;
        }
        // Called without the lock, so the callback can use the contest's locking getters, and
        // VerdictReceived already gives the new status.
        onVerdict(v);
    };
    if (contest->down) {
        contest->held_[device].push_back({Runtime::Handle<Runtime::Behaviour>(&owner), deliver});
        owner.Invoke("fakeContestStillSending", onStillSending, 10);
        return;
    }
    contest->Later(owner, deliver);
}

void FakeContest::DeviceBackend::ReportStoreWin(Runtime::Behaviour& owner, int stake,
                                                std::function<void(const StoreResultReply&)> onReply) {
    // The new balance: the amount won.
    contest->Later(owner, [onReply, stake] { onReply({200, 2 * stake, "ok"}); });
}

void FakeContest::DeviceBackend::ReportStoreLoss(Runtime::Behaviour& owner, int,
                                                 std::function<void(const StoreResultReply&)> onReply) {
    contest->Later(owner, [onReply] { onReply({200, 0, "ok"}); });
}

void FakeContest::DeviceBackend::QueryGameStatus(Runtime::Behaviour& owner,
                                                 std::function<void(const GameStatusReply&)> onReply) {
    // Status is worked out on delivery, so a held query reports the outcome as it stands after
    // Restore.
    auto deliver = [this, onReply] { onReply(contest->Status(device)); };
    if (contest->down) {
        contest->held_[device].push_back({Runtime::Handle<Runtime::Behaviour>(&owner), deliver});
        return;
    }
    contest->Later(owner, deliver);
}

}  // namespace Com::Zorvani::Pavrelo::Testing
