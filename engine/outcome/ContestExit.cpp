/*
 * Sorts a held contest by two pieces of state, the contest id in GameConstants and a flag set by
 * HoldMatched, and leaves it accordingly; with an empty id neither Matched nor Hosted is true.
 */
#include "engine/outcome/ContestExit.h"

#include "engine/GameConstants.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/PlatformServices.h"

namespace Com::Zorvani::Pavrelo {

void ContestExit::HoldMatched(const std::string& contestId) {
    GameConstants::Current().contestId = contestId;
    matched_ = true;
}

bool ContestExit::Matched() { return matched_.Value() && !GameConstants::Current().contestId.empty(); }

bool ContestExit::Hosted() { return !matched_.Value() && !GameConstants::Current().contestId.empty(); }

void ContestExit::Forget() {
    // The id is cleared only under the flag, so a contest from the host survives this call.
    if (matched_.Value()) GameConstants::Current().contestId.clear();
    matched_ = false;
}

void ContestExit::Leave(bool tellHost) {
    if (Matched()) {
        Runtime::Log::Info("ContestExit :: the matched contest is over: back to the home screen");
        Forget();
        Runtime::World::Current().LoadScene("HomeScene");
        return;
    }
    if (tellHost) Runtime::Platform::Host().QuitApp();
    Runtime::World::Current().quitRequested = true;
}

}  // namespace Com::Zorvani::Pavrelo
