/*
 * Switches a component between live and idle, and runs its routines and delayed calls. Activate
 * and Deactivate keep live_ in step with the world's registry; a routine starts only while live_
 * is set, and Deactivate stops those still running. Delayed calls sit in the world's invoke list
 * under this behaviour: Deactivate leaves them there, and the destructor cancels them.
 */
#include "runtime/core/Behaviour.h"

#include <algorithm>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "runtime/routines/InvokeList.h"
#include "runtime/routines/Routine.h"

namespace Runtime {

Behaviour::~Behaviour() {
    StopAllCoroutines();
    if (node_ && node_->world_) node_->world_->Invokes().Cancel(this, nullptr);
}

bool Behaviour::IsActiveAndEnabled() const { return live_; }

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) Activate();
    else Deactivate();
}

void Behaviour::Activate() {
    if (destroyed_ || !node_ || !node_->world_ || !node_->activeInHierarchy_) return;
    if (!awoken_) {
        // Set before the call, so that an Awake which re-enters Activate does not run twice.
        awoken_ = true;
        Awake();
        // Awake may have deactivated the node or this behaviour.
        if (destroyed_ || !node_->activeInHierarchy_) return;

    }
    // live_ can already be set here: if Awake switches the behaviour off and on again, the inner
    // Activate has registered it and called OnEnable.
    if (!enabled_ || live_) return;
    node_->world_->RegisterLive(*this);  // first: refused from a thread that does not own the world
    // Set before OnEnable, so that OnEnable can start routines.
    live_ = true;
    OnEnable();
}

void Behaviour::Deactivate() {
    if (!live_) return;
    node_->world_->UnregisterLive(*this);  // first: refused from a thread that does not own the world
    // Cleared before OnDisable, so a routine started from there is refused.
    live_ = false;
    StopAllCoroutines();
    OnDisable();
}

bool Behaviour::CheckWiring() {
    const std::string fault = WiringFault(*this);
    if (fault.empty()) return true;
    Log::Error("wiring: " + fault);
    SetEnabled(false);  // it would only run on the empty fields
    return false;
}

void Behaviour::Destroy() {
    if (pendingDestroy_ || destroyed_) return;
    pendingDestroy_ = true;
    if (node_ && node_->world_) node_->world_->QueueDestroy(*this);
}

// --- routines ---------------------------------------------------------------------

RoutineId Behaviour::StartCoroutine(Routine routine) {
    // Ids start at 1, which leaves 0 to mean that nothing was started.
    static thread_local RoutineId lastId = 0;
    auto h = routine.Release();
    if (!h) return 0;
    if (!live_) {  // an inactive owner cannot run routines
        h.destroy();
        return 0;
    }
    auto& p = h.promise();
    p.owner = this;
    p.root = &p;
    RoutineId id = ++lastId;
    // Listed before it runs, so the routine can be stopped by id from within its own first
    // stretch. If it also ends there, it is removed below and the returned id matches nothing.
    routines_.push_back({id, h});
    p.running = true;
    RunRoutineChain(h);
    p.running = false;
    if (p.finished || p.stopRequested) RemoveRoutine(h);
    return id;
}

void Behaviour::RemoveRoutine(std::coroutine_handle<> root) {
    auto it = std::find_if(routines_.begin(), routines_.end(),
                           [&](const RunningRoutine& r) { return r.handle == root; });
    if (it == routines_.end()) return;
    // Off the list before the frame is destroyed, since destructors of the routine's locals may
    // call back into this behaviour.
    routines_.erase(it);
    root.destroy();
}

void Behaviour::StopCoroutine(RoutineId id) {
    for (auto& r : routines_) {
        if (r.id != id) continue;
        auto h = std::coroutine_handle<RoutinePromise>::from_address(r.handle.address());
        // Destroying a coroutine that is not suspended is undefined behaviour, so a running one is
        // just marked.
        if (h.promise().running) h.promise().stopRequested = true;  // destroyed once it suspends
        else RemoveRoutine(r.handle);
        return;
    }
}

void Behaviour::StopAllCoroutines() {
    // Stopping one routine may remove others, so the index is checked again: if 3 shrink to 1 at
    // index 2, index 1 is skipped and index 0 is still stopped.
    for (std::size_t i = routines_.size(); i-- > 0;) {
        if (i >= routines_.size()) continue;
        StopCoroutine(routines_[i].id);
    }
}

// --- delayed calls -------------------------------------------------------------------

void Behaviour::Invoke(std::string key, std::function<void()> fn, float delaySeconds) {
    auto& w = World::Current();
    // The due time is absolute: at time 10 a delay of 0.5 gives 10.5. The interval -1 sets a
    // single call apart; InvokeRepeating raises negative intervals to 0, so they cannot be
    // mistaken for it.
    w.Invokes().Add(this, std::move(key), std::move(fn), w.GetClock().Time() + delaySeconds, -1);
}

void Behaviour::InvokeRepeating(std::string key, std::function<void()> fn, float delaySeconds,
                                float intervalSeconds) {
    auto& w = World::Current();
    w.Invokes().Add(this, std::move(key), std::move(fn), w.GetClock().Time() + delaySeconds,
                    std::max(0.f, intervalSeconds));
}

void Behaviour::CancelInvoke(const std::string& key) { World::Current().Invokes().Cancel(this, &key); }
void Behaviour::CancelInvoke() { World::Current().Invokes().Cancel(this, nullptr); }
bool Behaviour::IsInvoking(const std::string& key) const { return World::Current().Invokes().Has(this, key); }

}  // namespace Runtime
