#pragma once
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Clock.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"

namespace Runtime {

class Scheduler;
class TweenManager;
class InvokeList;

// Stages of a frame where outside parties hook in (network polls, input, layout, drawing).
enum class FrameStage { Input, BeforeDraw, Draw, EndOfFrame };

// Everything one device runs: its scene tree, clock, routines, delayed calls and tweens, and
// the state the game keeps for the device (DeviceState). The current world is per thread
// (World::Current()), so several devices can run in one process.
// A world belongs to the thread that made it: stepping it, loading a scene, hooking in or
// changing its live behaviours from another thread throws std::logic_error.
//
// Frame order: input and network completions -> Start calls -> Update -> routines and
// delayed calls due -> tweens -> layout and draw -> end-of-frame routines -> deferred
// destruction and scene load.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    // Replaces this thread's world with a fresh one (tests, a device restarting).
    static void ResetCurrent();
    // Ends this thread's device (its objects are told); call before the thread ends.
    static void DestroyCurrent();

    Node& SceneRoot() { return *sceneRoot_; }
    Node& PersistentRoot() { return *persistentRoot_; }
    Clock& GetClock() { return clock_; }
    Scheduler& Routines() { return *scheduler_; }
    TweenManager& Tweens() { return *tweens_; }
    InvokeList& Invokes() { return *invokes_; }
    DeviceState& Device() { return device_; }

    void Step();  // one whole frame
    bool Stepping() const { return stepping_; }  // inside Step, as opposed to between frames
    bool OwnedByThisThread() const { return owner_ == std::this_thread::get_id(); }
    // Throws std::logic_error (and logs) naming `what` unless called from the owning thread.
    void RequireOwner(const char* what) const;

    // Scenes: a registered builder makes the scene's tree; the load happens at the end of
    // the frame. An unknown name is refused with a log line.
    bool LoadScene(const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene_; }
    const std::string& PendingSceneName() const { return pendingScene_; }
    void DontDestroyOnLoad(Node& node);

    // App pause/resume reaches every live behaviour.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return paused_; }

    using HookId = std::uint32_t;
    HookId AddHook(FrameStage stage, std::function<void()> fn);
    void RemoveHook(HookId id);

    bool quitRequested = false;  // set by Application::Quit

    // Internal bookkeeping used by nodes and behaviours.
    void RegisterLive(Behaviour& b);
    void UnregisterLive(Behaviour& b);
    void QueueDestroy(Node& n);
    void QueueDestroy(Behaviour& b);
    std::size_t LiveBehaviourCount() const { return liveCount_; }

private:
    void RunStarts();
    void RunUpdates();
    void RunHooks(FrameStage stage);
    void ProcessDestroyQueue();
    void ProcessSceneLoad();

    std::thread::id owner_ = std::this_thread::get_id();
    DeviceState device_;  // first made, last to end: the tree's behaviours may reach it as they end
    Clock clock_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<InvokeList> invokes_;
    std::unique_ptr<Node> worldRoot_;
    Node* sceneRoot_ = nullptr;
    Node* persistentRoot_ = nullptr;
    std::vector<Behaviour*> live_;     // update order; null slots compacted at end of frame
    std::vector<Behaviour*> starts_;   // waiting for their first frame
    std::vector<Behaviour*> startsNow_;
    std::size_t liveCount_ = 0;
    std::vector<Handle<Node>> destroyNodes_;
    std::vector<Handle<Behaviour>> destroyBehaviours_;
    std::string activeScene_, pendingScene_;
    bool paused_ = false;
    bool stepping_ = false;
    struct Hook {
        HookId id;
        FrameStage stage;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    HookId lastHook_ = 0;
    friend class Behaviour;
};

// Scene builders, registered once per process before devices start.
using SceneBuilder = std::function<std::unique_ptr<Node>()>;
void RegisterScene(const std::string& name, SceneBuilder builder);
bool IsSceneRegistered(const std::string& name);

}  // namespace Runtime
