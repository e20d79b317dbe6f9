#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

#include "runtime/routines/Scheduler.h"

namespace Runtime {

class Behaviour;

struct RoutinePromise {
    Behaviour* owner = nullptr;          // set on the outermost routine only
    RoutinePromise* root = this;         // outermost routine of the chain
    std::coroutine_handle<> continuation;  // the routine awaiting this one
    std::coroutine_handle<> next;          // root: the routine the running one hands over to
    bool running = false;                // root: inside a resume
    bool stopRequested = false;          // root: stopped while running, destroy when suspended
    bool finished = false;

    // A finished routine hands over to the one awaiting it through its root's `next`, which
    // RunRoutineChain resumes: explicit resumption in a loop rather than symmetric transfer,
    // which WebAssembly can only do with tail calls that not every phone's browser has.
    struct Final {
        bool await_ready() noexcept { return false; }
        void await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
        void await_resume() noexcept {}
    };
    std::coroutine_handle<RoutinePromise> Self() {
        return std::coroutine_handle<RoutinePromise>::from_promise(*this);
    }
    auto get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    Final final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
};

// A resumable routine: a coroutine that yields waits.
//   Runtime::Routine Blink() { while (true) { co_await WaitForSeconds(0.5f); ... } }
// Start it with Behaviour::StartCoroutine, or co_await it from another routine.
class [[nodiscard]] Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    ~Routine() { Reset(); }
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it to completion inside the awaiting one: the awaiting routine
    // suspends and RunRoutineChain resumes this one next.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    void await_suspend(std::coroutine_handle<RoutinePromise> parent) noexcept {
        h_.promise().continuation = parent;
        h_.promise().root = parent.promise().root;
        parent.promise().root->next = h_;
    }
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

inline auto RoutinePromise::get_return_object() { return Routine{Self()}; }

// --- waits ---------------------------------------------------------------

struct WaitForSeconds : WaitLink {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h);
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame : WaitLink {
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h);
    void await_resume() const noexcept {}
};

// Resumes in the routine step of the first frame whose check finds the condition true.
struct WaitUntil : WaitLink {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool Ready() const override { return condition(); }
    bool await_ready() const { return condition(); }
    void await_suspend(RoutineHandle h);
    void await_resume() const noexcept {}
};

struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> c)
        : WaitUntil([c = std::move(c)] { return !c(); }) {}
};

// A wait on something outside the runtime (a request, a room report). The outside party
// calls Complete(); the routine then continues in the next routine step. If the routine
// dies first, `unregister` runs, so the outside party forgets this wait.
struct ExternalWait : WaitLink {
    ExternalWait() = default;
    explicit ExternalWait(std::function<void()> onAbandon) : unregister(std::move(onAbandon)) {}
    ~ExternalWait() {
        if (!completed && unregister) unregister();
    }
    bool await_ready() const noexcept { return completed; }
    void await_suspend(RoutineHandle h);
    void await_resume() const noexcept {}
    void Complete();
    bool completed = false;
    std::function<void()> unregister;
};

}  // namespace Runtime
