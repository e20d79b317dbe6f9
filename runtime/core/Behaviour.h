#pragma once
#include <coroutine>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/core/Wiring.h"

namespace Runtime {

class Node;
class World;
class Routine;
struct RoutinePromise;

using RoutineId = std::uint64_t;

// A component of a node with the engine's lifecycle:
//   Awake (once, when first in an active hierarchy) -> OnEnable -> Start (before the first
//   Update) -> Update every frame -> OnDisable -> OnDestroy; OnApplicationPause on pause/resume.
// Routines belong to their behaviour: they stop when it is disabled or destroyed.
class Behaviour : public Object {
public:
    Behaviour() = default;
    ~Behaviour() override;

    Node& node() const { return *node_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsPendingDestroy() const { return pendingDestroy_; }
    void Destroy();  // removed at the end of the frame

    // Routines (coroutines). A routine runs at once up to its first wait.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    std::size_t RunningRoutineCount() const { return routines_.size(); }

    // Delayed and repeated calls, cancelled by key or all at once; they end with the behaviour.
    void Invoke(std::string key, std::function<void()> fn, float delaySeconds);
    void InvokeRepeating(std::string key, std::function<void()> fn, float delaySeconds, float intervalSeconds);
    void CancelInvoke(const std::string& key);
    void CancelInvoke();
    bool IsInvoking(const std::string& key) const;

    // The fields its builder must set (runtime/core/Wiring.h). Checked once, on its first
    // frame before Start (so a builder may wire it after adding it): an empty one is logged
    // and the behaviour is switched off instead of running on it.
    virtual std::vector<WiredField> DeclaredFields() const { return {}; }

protected:
    friend class World;
    friend class Node;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}

private:
    friend struct RoutinePromise;
    friend void ResumeRoutine(std::coroutine_handle<RoutinePromise> h);
    bool CheckWiring();  // false (logged, switched off) when a declared field is empty
    void Activate();    // node became active in the hierarchy (or behaviour enabled)
    void Deactivate();  // the reverse
    void RemoveRoutine(std::coroutine_handle<> root);

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    std::size_t registryIndex_ = SIZE_MAX;
    struct RunningRoutine {
        RoutineId id;
        std::coroutine_handle<> handle;
    };
    std::vector<RunningRoutine> routines_;
};

}  // namespace Runtime
