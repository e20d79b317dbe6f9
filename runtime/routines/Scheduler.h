#pragma once
#include <coroutine>
#include <cstdint>

namespace Runtime {

struct RoutinePromise;
using RoutineHandle = std::coroutine_handle<RoutinePromise>;

// One suspended routine waiting for something. Links live inside the awaiter, which lives in
// the coroutine frame, so destroying the frame unlinks the wait: no allocation, no dangling.
struct WaitLink {
    WaitLink* prev = nullptr;
    WaitLink* next = nullptr;
    struct WaitList* list = nullptr;
    RoutineHandle handle;
    double due = 0;  // timed waits

    WaitLink() = default;
    WaitLink(const WaitLink&) = delete;
    WaitLink& operator=(const WaitLink&) = delete;
    ~WaitLink() { Unlink(); }
    void Unlink();
    virtual bool Ready() const { return true; }  // condition waits override
};

struct WaitList {
    WaitLink* head = nullptr;
    WaitLink* tail = nullptr;
    std::size_t size = 0;
    void PushBack(WaitLink& link);
    WaitLink* PopFront();
    bool Empty() const { return head == nullptr; }
};

// Resumes the routines of one device whose waits are over.
class Scheduler {
public:
    void WaitUntilTime(WaitLink& link, RoutineHandle h, double due);
    void WaitEndOfFrame(WaitLink& link, RoutineHandle h);
    void WaitCondition(WaitLink& link, RoutineHandle h);
    // Resumes links from outside (a finished request): the routine continues this frame,
    // during the routine step.
    void MakeReady(WaitLink& link);

    void RunDue(double now);      // timed waits due, conditions met, externally readied
    void RunEndOfFrame();
    std::size_t WaitingCount() const { return timed_.size + endOfFrame_.size + conditions_.size; }

private:
    void ResumeAll(WaitList& list);
    WaitList timed_, endOfFrame_, conditions_, ready_, external_;
};

// Resumes a suspended coroutine, then lets its root owner finish any stop it asked for
// while the routine was running.
void ResumeRoutine(RoutineHandle h);
// Resumes `h`, then each routine it hands over to (one it awaits, or the one awaiting it once
// it finishes), until the chain waits on something. The caller marks the root as running.
void RunRoutineChain(RoutineHandle h);

}  // namespace Runtime
