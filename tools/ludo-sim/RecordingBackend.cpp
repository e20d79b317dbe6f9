/*
 * Counts submissions on the way in and keeps the verdict on the way back, while the wrapped
 * backend does the work.
 */
#include "tools/ludo-sim/RecordingBackend.h"

namespace Ludo::Sim {

int RecordingBackend::VerdictOf(const HostedVerdict& v) {
    // Accepted with contest_status 2 gives 2; not accepted with status_code 307 gives 2 as well.
    if (v.status) return v.contest_status >= 1 && v.contest_status <= 3 ? v.contest_status : 0;
    switch (v.status_code) {
        case 308: return 1;
        case 307: return 2;
        case 306: return 3;
        default: return 0;
    }
}

void RecordingBackend::SubmitHostedResult(Runtime::Behaviour& owner, const std::string& result, bool isMoveExhausted,
                                          const std::string& reason,
                                          std::function<void(const HostedVerdict&)> onVerdict,
                                          std::function<void()> onStillSending) {
    ++uploads_;
    inner_.SubmitHostedResult(
        owner, result, isMoveExhausted, reason,
        [this, onVerdict = std::move(onVerdict)](const HostedVerdict& v) {
            // Stored before the caller's handler runs, so the handler already finds the new
            // verdict here.
            verdict_ = VerdictOf(v);
            if (onVerdict) onVerdict(v);
        },
        std::move(onStillSending));
}

}  // namespace Ludo::Sim
