/*
 * Plays a pretend advertisement: Show keeps the caller's callback in done_ and starts Run, which
 * counts down on the panel, and End hides the panel and reports the outcome. A set done_ means one
 * is running.
 */
#include "rewards/StandInAdService.h"

#include <cmath>

#include "rewards/RewardButtons.h"
#include "runtime/platform/Log.h"

namespace Com::Zorvani::Pavrelo {

void StandInAdService::Awake() { hookup_ = std::make_unique<RewardedAdHookup>(*this); }

void StandInAdService::Start() {
    if (auto* skip = SkipAd_Btn.Get()) skipListener_ = skip->onClick.AddListener([this] { End(AdOutcome::Skipped); });
}

// The panel is the overlay's and outlives this service: it is left hidden and deaf to it.
void StandInAdService::OnDestroy() {
    hookup_.reset();
    if (auto* skip = SkipAd_Btn.Get()) skip->onClick.RemoveListener(skipListener_);
    if (done_) RewardUi::Show(AdPanel, false);
    done_ = nullptr;
}

void StandInAdService::Prepare(AdPlacement) {}

void StandInAdService::Show(AdPlacement, std::function<void(AdOutcome)> done) {
    if (done_ || !AdPanel) {
        if (done) done(AdOutcome::Unavailable);
        return;
    }
    done_ = std::move(done);
    RewardUi::Show(AdPanel, true);
    running_ = StartCoroutine(Run());
}

Runtime::Routine StandInAdService::Run() {
    for (int left = int(std::ceil(seconds)); left > 0; --left) {
        RewardUi::Write(AdCountdown, "Reward in " + std::to_string(left) + " s");
        // The waits add up to seconds even when it is not whole: 4.5 gives five waits of 0.9 s.
        co_await Runtime::WaitForSeconds(seconds / std::ceil(seconds));
    }
    // Cleared first, so End does not stop the coroutine that is calling it.
    running_ = 0;
    End(AdOutcome::Completed);
}

void StandInAdService::End(AdOutcome outcome) {
    if (!done_) return;
    if (running_) StopCoroutine(running_);
    running_ = 0;
    RewardUi::Show(AdPanel, false);
    // Emptied before the call, so the callback may start another advertisement.
    auto done = std::move(done_);
    done_ = nullptr;
    done(outcome);
}

}  // namespace Com::Zorvani::Pavrelo
