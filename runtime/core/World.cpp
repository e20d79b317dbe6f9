/*
 * Runs a thread's scene tree frame by frame. Step advances the clock, then calls hooks, Start and
 * Update, timed work and drawing in a fixed order, and leaves destruction and scene loads to the
 * end, so that nodes queued during a frame outlast its callbacks. Live behaviours sit in a list
 * whose slots are emptied during the frame and closed up only at its end. State-changing calls
 * first check that the calling thread owns the world, while the scene registry is shared between
 * threads under a mutex.
 */
#include "runtime/core/World.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>

#include "runtime/core/Assert.h"
#include "runtime/platform/Log.h"
#include "runtime/routines/InvokeList.h"
#include "runtime/routines/Scheduler.h"
#include "runtime/tweens/TweenManager.h"

namespace Runtime {

namespace {
// A plain pointer: the device is ended explicitly (DestroyCurrent), while the other
// device-scoped statics its objects may touch on the way out still exist.
thread_local World* currentWorld = nullptr;

// Built on first use, so scenes can be registered from static initialisers in other source files
// whatever order those run in.
std::mutex& SceneMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, SceneBuilder>& Scenes() {
    static std::map<std::string, SceneBuilder> s;
    return s;
}

// The portrait reference canvas every scene is laid out in.
constexpr Vector2 kCanvas{1080, 1920};

std::unique_ptr<Node> MakeCanvasRoot(const char* name) {
    auto n = std::make_unique<Node>(name);
    // With anchors, pivot and position all zero the origin is the canvas corner, so local points
    // in this root equal canvas points.
    n->rect.anchorMin = n->rect.anchorMax = {0, 0};
    n->rect.pivot = {0, 0};
    n->rect.sizeDelta = kCanvas;
    return n;
}
}  // namespace

void RegisterScene(const std::string& name, SceneBuilder builder) {
    std::lock_guard lock(SceneMutex());
    // Registering a name again replaces its builder.
    Scenes()[name] = std::move(builder);
}

bool IsSceneRegistered(const std::string& name) {
    std::lock_guard lock(SceneMutex());
    return Scenes().count(name) != 0;
}

World::World()
    : scheduler_(std::make_unique<Scheduler>()),
      tweens_(std::make_unique<TweenManager>()),
      invokes_(std::make_unique<InvokeList>()) {
    worldRoot_ = std::make_unique<Node>("World");
    worldRoot_->rect.pivot = {0, 0};
    worldRoot_->rect.sizeDelta = kCanvas;
    // Must precede the AddChild calls below, which hand the world on to the two roots.
    worldRoot_->world_ = this;
    sceneRoot_ = &worldRoot_->AddChild(MakeCanvasRoot("Scene"));
    persistentRoot_ = &worldRoot_->AddChild(MakeCanvasRoot("DontDestroyOnLoad"));
    live_.reserve(256);
    starts_.reserve(64);
    startsNow_.reserve(64);
}

World::~World() {
    worldRoot_.reset();  // behaviours are told first, while the rest of the world exists
}

// Each thread gets its own world, created the first time it asks.
World& World::Current() {
    if (!currentWorld) currentWorld = new World();
    return *currentWorld;
}

void World::ResetCurrent() {
    DestroyCurrent();
    currentWorld = new World();
}

void World::DestroyCurrent() {
    World* w = currentWorld;
    if (!w) return;
    delete w;  // objects may still ask for World::Current() while they end
    currentWorld = nullptr;
}

// Logs and then throws, so callers put it ahead of their own changes and a refused call leaves
// their state as it was.
void World::RequireOwner(const char* what) const {
    if (OwnedByThisThread()) return;
    const std::string message =
        std::string("World::") + what + " called from a thread that does not own this device's world";
    Log::Error(message);
    throw std::logic_error(message);
}

void World::RegisterLive(Behaviour& b) {
    RequireOwner("RegisterLive");
    LUDO_ASSERT(b.registryIndex_ == SIZE_MAX, "a behaviour is live once");
    // The index lets UnregisterLive find the slot without a search; SIZE_MAX marks a behaviour
    // that is not in the list.
    b.registryIndex_ = live_.size();
    live_.push_back(&b);
    ++liveCount_;
    // A behaviour that is switched on again after its Start goes back to updates without a second
    // one.
    if (!b.started_) starts_.push_back(&b);
}

void World::UnregisterLive(Behaviour& b) {
    RequireOwner("UnregisterLive");
    LUDO_ASSERT(b.registryIndex_ < live_.size() && live_[b.registryIndex_] == &b, "only a live behaviour leaves");
    LUDO_ASSERT(liveCount_ > 0, "the live count never goes below zero");
    // The slot is emptied rather than erased, because RunUpdates may be walking the list and the
    // other behaviours' stored indices must stay right until Step closes the gaps.
    if (b.registryIndex_ < live_.size() && live_[b.registryIndex_] == &b) live_[b.registryIndex_] = nullptr;
    b.registryIndex_ = SIZE_MAX;
    --liveCount_;
    std::replace(starts_.begin(), starts_.end(), &b, static_cast<Behaviour*>(nullptr));
}

void World::QueueDestroy(Node& n) {
    RequireOwner("QueueDestroy");
    // Held as a handle, so a node that is destroyed before its turn comes up empty instead of
    // dangling.
    destroyNodes_.emplace_back(&n);
}
void World::QueueDestroy(Behaviour& b) {
    RequireOwner("QueueDestroy");
    destroyBehaviours_.emplace_back(&b);
}

World::HookId World::AddHook(FrameStage stage, std::function<void()> fn) {
    RequireOwner("AddHook");
    hooks_.push_back({++lastHook_, stage, std::move(fn)});
    return lastHook_;
}

void World::RemoveHook(HookId id) {
    RequireOwner("RemoveHook");
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void World::RunHooks(FrameStage stage) {
    for (std::size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].stage == stage) hooks_[i].fn();
}

void World::Step() {
    RequireOwner("Step");
    LUDO_ASSERT(!stepping_, "a frame is not stepped from inside a frame");
    // Clears the flag on the way out even when a callback throws; otherwise the assertion above
    // would fail on the next frame.
    struct Stepping {
        bool& flag;
        explicit Stepping(bool& f) : flag(f) { flag = true; }
        ~Stepping() { flag = false; }
    } stepping(stepping_);
    clock_.Advance();
    RunHooks(FrameStage::Input);
    // Ahead of the updates, so a behaviour has its Start before its first Update.
    RunStarts();
    RunUpdates();
    scheduler_->RunDue(clock_.Time());
    invokes_->RunDue(clock_.Time());
    tweens_->Step(clock_.Time());
    RunHooks(FrameStage::BeforeDraw);
    RunHooks(FrameStage::Draw);
    scheduler_->RunEndOfFrame();
    RunHooks(FrameStage::EndOfFrame);
    ProcessDestroyQueue();
    ProcessSceneLoad();
    std::erase(live_, nullptr);
    // Closing the gaps moves entries: A, null, C becomes A, C, and the index of C must drop from 2
    // to 1 or UnregisterLive would look in the wrong slot.
    for (std::size_t i = 0; i < live_.size(); ++i) live_[i]->registryIndex_ = i;
    LUDO_ASSERT(live_.size() == liveCount_, "every live behaviour is in the update list once");
}

void World::RunStarts() {
    // Behaviours that become live during a Start wait for the next frame's pass.
    startsNow_.swap(starts_);
    for (Behaviour* b : startsNow_) {
        // A behaviour switched off and on again by an earlier Start is listed in both this pass
        // and the next; started_ keeps it from starting twice.
        if (!b || b->started_ || !b->live_) continue;
        LUDO_ASSERT(b->awoken_, "Start comes after Awake");
        b->started_ = true;
        // The flag is already set when the wiring check fails, so the check is not repeated on
        // later frames.
        if (b->CheckWiring()) b->Start();
    }
    startsNow_.clear();
}

void World::RunUpdates() {
    // The size is fixed up front, so behaviours that become live during an Update wait for the
    // next frame.
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = live_[i];
        // started_ matters for behaviours that became live during this frame's RunStarts: they are
        // in the list but have not had their Start.
        if (b && b->started_ && b->live_) b->Update();
    }
}

void World::SetApplicationPaused(bool paused) {
    RequireOwner("SetApplicationPaused");
    paused_ = paused;
    const std::size_t n = live_.size();
    // Unlike Update, this also reaches live behaviours that have not started yet.
    for (std::size_t i = 0; i < n; ++i)
        if (Behaviour* b = live_[i]; b && b->live_) b->OnApplicationPause(paused);
}

void World::ProcessDestroyQueue() {
    // An OnDestroy may queue further objects. Each round takes the queues away before walking
    // them, and the loop goes on until nothing new arrives.
    while (!destroyBehaviours_.empty() || !destroyNodes_.empty()) {
        auto behaviours = std::move(destroyBehaviours_);
        destroyBehaviours_.clear();
        for (auto& h : behaviours) {
            Behaviour* b = h.Get();
            if (!b || b->destroyed_) continue;
            b->Deactivate();
            b->destroyed_ = true;
            if (b->awoken_) b->OnDestroy();
            b->EndLife();
            auto& list = b->node_->behaviours_;
            std::erase_if(list, [b](auto& p) { return p.get() == b; });
        }
        auto nodes = std::move(destroyNodes_);
        destroyNodes_.clear();
        for (auto& h : nodes) {
            Node* n = h.Get();
            if (!n) continue;  // went with an ancestor
            // Switches the whole subtree off before the first OnDestroy in it runs.
            n->RefreshActivity(false);
            n->TearDown();
            if (Node* p = n->parent_) std::erase_if(p->children_, [n](auto& c) { return c.get() == n; });
        }
    }
}

bool World::LoadScene(const std::string& name) {
    RequireOwner("LoadScene");
    if (!IsSceneRegistered(name)) {
        Log::Error("Scene \"" + name + "\" is not part of this build; load refused");
        return false;
    }
    // Only noted here and carried out at the end of Step; of several accepted requests in one
    // frame the last one wins.
    pendingScene_ = name;
    return true;
}

void World::DontDestroyOnLoad(Node& node) {
    RequireOwner("DontDestroyOnLoad");
    node.dontDestroyOnLoad = true;
    // Leaves its old parent but keeps its position on the canvas.
    if (node.Parent() != persistentRoot_) node.SetParent(persistentRoot_, true);
}

void World::ProcessSceneLoad() {
    if (pendingScene_.empty()) return;
    // Taken out first, so a LoadScene call made by the builder is kept for the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    SceneBuilder builder;
    {
        std::lock_guard lock(SceneMutex());
        // Copied under the lock but called after it is released: the mutex is not recursive, so a
        // builder that registers or looks up a scene would otherwise block itself.
        builder = Scenes()[name];
    }
    // The old scene goes entirely (survivors already live under the persistent root).
    for (std::size_t i = 0; i < sceneRoot_->ChildCount(); ++i) sceneRoot_->Child(i)->Destroy();
    // The loop above only queued the old nodes; this frees them before the new scene is built.
    ProcessDestroyQueue();
    activeScene_ = name;
    // A builder may return null, which leaves the scene empty. Start for the new behaviours comes
    // with the next Step.
    if (auto tree = builder()) sceneRoot_->AddChild(std::move(tree));
}

}  // namespace Runtime
