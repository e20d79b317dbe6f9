#include "backend/upload/HostedResultUpload.h"

#include <algorithm>
#include <optional>

#include "backend/BackendSession.h"
#include "backend/endpoints/GameResultZVAPI.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/Random.h"
#include "ui/ProgressLoading.h"

namespace Com::Zorvani::Pavrelo {

namespace {

Runtime::Handle<HostedResultUpload>& Current() {
    static Runtime::DeviceValue<Runtime::Handle<HostedResultUpload>> current;
    return current;
}

// The id in the name gives each upload its own timer: cancelling "HostedResultUpload.3" leaves the
// timer of upload 4 running.
std::string Key(int id) { return "HostedResultUpload." + std::to_string(id); }

// A reply that judges the upload: one with its `response`, from a backend that did not fail
// (a 5xx is the backend's own failure, whatever record it carries: the result has not been
// judged, so it is sent again as for no reply).
std::shared_ptr<GameResultZVModel> VerdictOf(const GameResultZVAPI::Reply& reply) {
    const bool answered = reply.outcome == CallOutcome::Success ||
                          (reply.outcome == CallOutcome::HttpError && reply.httpStatus > 0 && reply.httpStatus < 500);
    if (!answered || !reply.record || !reply.record->response) return nullptr;
    return reply.record;
}

}  // namespace

HostedResultUpload& HostedResultUpload::Device() {
    // An uploader already marked for destruction is not reused; a new one takes its place in the
    // handle.
    if (auto* uploader = Current().Get(); uploader && !uploader->IsPendingDestroy()) return *uploader;
    auto& node = Runtime::World::Current().PersistentRoot().CreateChild("HostedResultUpload");
    auto& uploader = node.AddComponent<HostedResultUpload>();
    Current() = Runtime::Handle<HostedResultUpload>(&uploader);
    return uploader;
}

void HostedResultUpload::Submit(Runtime::Behaviour& owner, const HostedResult& upload, VerdictAction onVerdict,
                                StillSendingAction onStillSending) {
    ProgressLoading::Show();
    int id = PendingUploads::Add(upload);
    // The empty braces fill onResumedVerdict: a submitted upload reports through onVerdict alone.
    Callbacks callbacks{Runtime::Handle<Runtime::Behaviour>(&owner), std::move(onVerdict),
                        std::move(onStillSending), {}, true};
    Device().Begin(PendingUploads::Entry{id, upload}, std::move(callbacks), true);
}

void HostedResultUpload::ResumePending(Runtime::Behaviour* owner, ResumedVerdictAction onVerdict) {
    auto& uploader = Device();
    for (auto& entry : PendingUploads::All()) {
        // Without this check, a call made while an upload is under way would start a second
        // Deliver loop for the same stored entry.
        if (uploader.sending_.count(entry.id)) continue;
        Runtime::Log::Info("HostedResultUpload :: sending the result of contest " + entry.upload.contestId +
                           " left by an earlier run");
        // No loader and no onStillSending are set here, so Begin starts no timer for a resumed
        // upload.
        Callbacks callbacks;
        callbacks.owner = Runtime::Handle<Runtime::Behaviour>(owner);
        callbacks.onResumedVerdict = onVerdict;
        uploader.Begin(entry, std::move(callbacks), false);
    }
}

bool HostedResultUpload::HasPending(const std::string& contestId) { return PendingUploads::HasContest(contestId); }

void HostedResultUpload::Begin(PendingUploads::Entry entry, Callbacks callbacks, bool randomWait) {
    sending_.insert(entry.id);
    if (callbacks.onStillSending || callbacks.showsLoader) {
        // The id is copied and the callbacks are captured by value because both originals are
        // moved into Deliver below.
        int id = entry.id;
        Invoke(Key(id), [this, id, callbacks] { StillSending(id, callbacks); }, kStillSendingAfter);
    }
    StartCoroutine(Deliver(std::move(entry), std::move(callbacks), randomWait));
}

Runtime::Routine HostedResultUpload::Deliver(PendingUploads::Entry entry, Callbacks callbacks, bool randomWait) {
    if (randomWait) {
        auto& random = Runtime::Random::Device();
        co_await Runtime::WaitForSeconds(random.Range(0.001f, 2.0f));
    }
    float retry = kFirstRetry;
    for (int attempt = 1;; ++attempt) {
        // Only the host's token may carry a hosted result: without a host message (a run
        // signed in for standalone play) the backend could only refuse it, and the result
        // would be lost. It waits, stored, for a run the host starts.
        co_await Runtime::WaitUntil([] {
            return BackendSession::Current().ContestId() && !BackendSession::Current().JwtToken().empty();
        });
        // Every attempt ends, by its deadline at the latest; the routine and the attempt share
        // this behaviour, so the attempt never outlives the wait for it.
        auto ended = std::make_shared<std::optional<GameResultZVAPI::Reply>>();
        std::make_shared<GameResultZVAPI>()->OnGameResult(
            *this, [ended](GameResultZVAPI::Reply reply) { *ended = std::move(reply); }, entry.upload.contestId,
            entry.upload.result, entry.upload.reason);
        co_await Runtime::WaitUntil([&] { return ended->has_value(); });
        if (auto verdict = VerdictOf(**ended)) {
            HandleVerdict(entry, callbacks, std::move(verdict));
            co_return;
        }
        const GameResultZVAPI::Reply& failed = **ended;
        const std::string why = failed.httpStatus >= 500
                                    ? "the backend failed (HTTP " + std::to_string(failed.httpStatus) + ")"
                                    : std::string("no verdict (") + ToString(failed.outcome) + ")";
        Runtime::Log::Error("HostedResultUpload :: attempt " + std::to_string(attempt) + " for contest " +
                            entry.upload.contestId + ": " + why + "; sending again in " +
                            std::to_string(static_cast<int>(retry)) + " s");
        co_await Runtime::WaitForSeconds(retry);
        retry = std::min(retry * 2, kLongestRetry);
    }
}

void HostedResultUpload::StillSending(int id, const Callbacks& callbacks) {
    // The id leaves sending_ once a verdict is handled, so a late timer does nothing.
    if (!sending_.count(id) || !callbacks.owner) return;
    if (callbacks.showsLoader) ProgressLoading::Hide();
    if (callbacks.onStillSending) callbacks.onStillSending();
}

void HostedResultUpload::HandleVerdict(const PendingUploads::Entry& entry, const Callbacks& callbacks,
                                       std::shared_ptr<GameResultZVModel> verdict) {
    // The bookkeeping comes first and does not depend on the owner. An action that calls
    // HasPending or Submit therefore finds this entry already gone from the store.
    CancelInvoke(Key(entry.id));
    sending_.erase(entry.id);
    PendingUploads::Remove(entry.id);
    if (!callbacks.owner) return;  // the caller is gone; the backend has the result all the same
    if (callbacks.showsLoader) ProgressLoading::Hide();
    if (callbacks.onVerdict)
        callbacks.onVerdict(verdict, entry.upload.isMoveExhausted, entry.upload.reason);
    if (callbacks.onResumedVerdict) callbacks.onResumedVerdict(entry.upload, verdict);
}

}  // namespace Com::Zorvani::Pavrelo
