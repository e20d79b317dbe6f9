/*
 * Moves suspended coroutines between intrusive wait lists and resumes those whose wait is over. An
 * awaiter's await_suspend files its link under time, condition or end of frame, while an
 * ExternalWait joins a list only when completed. RunDue and RunEndOfFrame gather links into
 * ready_, and ResumeAll pops each one and runs its routine chain until it waits again or ends. A
 * link sits in at most one list at a time.
 */
#include "runtime/routines/Scheduler.h"

#include "runtime/core/Assert.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/World.h"
#include "runtime/routines/Routine.h"

namespace Runtime {

void WaitLink::Unlink() {
    if (!list) return;
    LUDO_ASSERT(list->size > 0, "a linked wait is counted in its list");
    LUDO_ASSERT(prev ? prev->next == this : list->head == this, "a wait's neighbours point back at it");
    LUDO_ASSERT(next ? next->prev == this : list->tail == this, "a wait's neighbours point back at it");
    if (prev) prev->next = next; else list->head = next;
    if (next) next->prev = prev; else list->tail = prev;
    --list->size;
    prev = next = nullptr;
    list = nullptr;
}

void WaitList::PushBack(WaitLink& link) {
    // Leaving the old list first makes this a move, which is how RunDue shifts a link from timed_
    // or conditions_ to ready_.
    link.Unlink();
    link.list = this;
    link.prev = tail;
    link.next = nullptr;
    if (tail) tail->next = &link; else head = &link;
    tail = &link;
    ++size;
}

WaitLink* WaitList::PopFront() {
    WaitLink* l = head;
    if (l) l->Unlink();
    return l;
}

void Scheduler::WaitUntilTime(WaitLink& link, RoutineHandle h, double due) {
    link.handle = h;
    link.due = due;
    timed_.PushBack(link);
}

void Scheduler::WaitEndOfFrame(WaitLink& link, RoutineHandle h) {
    link.handle = h;
    endOfFrame_.PushBack(link);
}

void Scheduler::WaitCondition(WaitLink& link, RoutineHandle h) {
    link.handle = h;
    conditions_.PushBack(link);
}

void Scheduler::MakeReady(WaitLink& link) {
    if (link.handle) external_.PushBack(link);
}

void Scheduler::RunDue(double now) {
    // Gather first, then resume: a resumed routine that waits again joins the lists anew
    // and is not seen twice in one frame. Routines destroyed meanwhile unlink themselves.
    for (WaitLink* l = timed_.head; l;) {
        // Read before PushBack, which relinks *l into ready_ and clears its next pointer.
        WaitLink* next = l->next;
        if (l->due <= now) ready_.PushBack(*l);
        l = next;
    }
    for (WaitLink* l = conditions_.head; l;) {
        WaitLink* next = l->next;
        if (l->Ready()) ready_.PushBack(*l);
        l = next;
    }
    while (WaitLink* l = external_.PopFront()) ready_.PushBack(*l);
    ResumeAll(ready_);
}

void Scheduler::RunEndOfFrame() {
    while (WaitLink* l = endOfFrame_.PopFront()) ready_.PushBack(*l);
    ResumeAll(ready_);
}

// Each link is popped before its routine resumes, because resuming can destroy the frame that
// holds the link; it is not touched afterwards.
void Scheduler::ResumeAll(WaitList& list) {
    while (WaitLink* l = list.PopFront()) ResumeRoutine(l->handle);
}

// --- awaiters -----------------------------------------------------------------

void WaitForSeconds::await_suspend(RoutineHandle h) {
    auto& w = World::Current();
    // With the clock at 10.0 and a wait of 0.5 the link is due at 10.5, and the first RunDue whose
    // now is at least that resumes it.
    w.Routines().WaitUntilTime(*this, h, w.GetClock().Time() + seconds);
}

void WaitForEndOfFrame::await_suspend(RoutineHandle h) {
    World::Current().Routines().WaitEndOfFrame(*this, h);
}

void WaitUntil::await_suspend(RoutineHandle h) {
    World::Current().Routines().WaitCondition(*this, h);
}

void ExternalWait::await_suspend(RoutineHandle h) { handle = h; }

void ExternalWait::Complete() {
    if (completed) return;
    completed = true;
    // With no handle the routine has not suspended on this wait yet; completed then makes
    // await_ready true, so it carries on without suspending.
    if (handle) World::Current().Routines().MakeReady(*this);
}

}  // namespace Runtime

namespace Runtime {

void RoutinePromise::Final::await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
    auto& p = h.promise();
    p.finished = true;
    // An outermost routine has no continuation, so next stays empty and RunRoutineChain stops.
    if (p.continuation) p.root->next = p.continuation;
}

void RunRoutineChain(RoutineHandle h) {
    // The root is fetched up front, since h's own frame may be gone once the routine awaiting it
    // has resumed. If A awaits B, next becomes B, and when B finishes it becomes A.
    RoutinePromise* root = h.promise().root;
    std::coroutine_handle<> step = h;
    while (step) {
        root->next = {};
        step.resume();
        step = std::exchange(root->next, {});
    }
}

void ResumeRoutine(RoutineHandle h) {
    RoutinePromise* root = h.promise().root;
    root->running = true;
    RunRoutineChain(h);
    root->running = false;
    // Removal waits until the chain has returned, so a routine that asks for its own stop is not
    // destroyed while it runs.
    if ((root->finished || root->stopRequested) && root->owner)
        root->owner->RemoveRoutine(root->Self());
}

}  // namespace Runtime
