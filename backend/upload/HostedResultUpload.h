#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "wirerecords/MatchRecords.h"
#include "backend/upload/PendingUploads.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"

namespace Com::Zorvani::Pavrelo {

// The hosted result upload that is never lost. Each upload is written to the settings store
// before it is sent and removed only once a reply with a verdict has been handled. Each
// attempt (GameResultZVAPI) ends by its deadline at the latest; until one brings a verdict the
// upload is sent again after 1, 2, 4 ... and at most 30 s, for as long as the app runs; an
// upload left by an earlier run goes out again when ResumePending is called at start.
//
// The sending runs on one app-wide object kept across scene loads, so leaving the match
// screen does not stop it; the caller's actions run only while the caller (`owner`) exists.
// Device-scoped.
class HostedResultUpload : public Runtime::Behaviour {
public:
    // The record with its verdict (never null), and the upload's own isMoveExhausted and reason.
    using VerdictAction = std::function<void(std::shared_ptr<GameResultZVModel>, bool isMoveExhausted,
                                             std::string reason)>;
    using StillSendingAction = std::function<void()>;
    using ResumedVerdictAction = std::function<void(const HostedResult&, std::shared_ptr<GameResultZVModel>)>;

    static constexpr float kStillSendingAfter = 10;  // s without a reply before onStillSending
    static constexpr float kFirstRetry = 1;          // s, doubled after each attempt without a reply
    static constexpr float kLongestRetry = 30;

    // Shows the progress loader, stores the upload, waits a random 0.001 to 2 s (so the two
    // devices of a contest do not upload together) and sends it. If no reply has come 10 s after the call, the loader is hidden and onStillSending
    // runs once (the caller shows what it knows and that the result is still being sent).
    // When the verdict comes the loader is hidden and onVerdict runs.
    static void Submit(Runtime::Behaviour& owner, const HostedResult& upload, VerdictAction onVerdict,
                       StillSendingAction onStillSending);

    // Sends, at once, every stored upload this run is not already sending (those an earlier
    // run left). Call it at start before anything else of the contest; onVerdict, when
    // given, runs for each of their verdicts while `owner` exists.
    static void ResumePending(Runtime::Behaviour* owner = nullptr, ResumedVerdictAction onVerdict = {});

    // Whether an upload of this contest is still waiting for its reply (stored, any run).
    static bool HasPending(const std::string& contestId);

    // The app-wide uploader of this device, made on first use under the persistent root.
    static HostedResultUpload& Device();

private:
    struct Callbacks {
        Runtime::Handle<Runtime::Behaviour> owner;
        VerdictAction onVerdict;
        StillSendingAction onStillSending;
        ResumedVerdictAction onResumedVerdict;
        bool showsLoader = false;
    };
    void Begin(PendingUploads::Entry entry, Callbacks callbacks, bool randomWait);
    Runtime::Routine Deliver(PendingUploads::Entry entry, Callbacks callbacks, bool randomWait);
    void StillSending(int id, const Callbacks& callbacks);
    void HandleVerdict(const PendingUploads::Entry& entry, const Callbacks& callbacks,
                std::shared_ptr<GameResultZVModel> verdict);

    std::set<int> sending_;  // ids this run is sending
};

}  // namespace Com::Zorvani::Pavrelo
