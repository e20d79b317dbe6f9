// Frame cost of the runtime in steady state, and the cost of resuming a routine.
#include <benchmark/benchmark.h>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/routines/Routine.h"
#include "runtime/routines/Scheduler.h"
#include "runtime/testing/AllocationCounter.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/ui/Graphic.h"

using namespace Runtime;

namespace {
class Spinner : public Behaviour {
    void Update() override { node().rect.rotationZ += 1; }
};

class Waiter : public Behaviour {
    void Start() override { StartCoroutine(Loop()); }
    Routine Loop() {
        for (;;) co_await WaitForSeconds(0.25f);
    }
};

void BuildScene() {
    World::ResetCurrent();
    Node& root = World::Current().SceneRoot().CreateChild("Bench");
    int made = 1, behaviours = 0, routines = 0, tweens = 0;
    for (int panel = 0; panel < 25 && made < 500; ++panel) {
        Node& p = root.CreateChild("Panel" + std::to_string(panel));
        ++made;
        for (int i = 0; i < 19 && made < 500; ++i, ++made) {
            Node& n = p.CreateChild("Item" + std::to_string(i));
            n.AddComponent<Image>();
            if (behaviours < 30) { n.AddComponent<Spinner>(); ++behaviours; }
            else if (routines < 30) { n.AddComponent<Waiter>(); ++behaviours; ++routines; }
            if (tweens < 100) {
                Tween::Scale(n, 1.2f, 0.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
                ++tweens;
            }
        }
    }
    for (int i = 0; i < 10; ++i) World::Current().Step();  // starts done, pools warm
}
}  // namespace

static void BM_FrameStep(benchmark::State& state) {
    BuildScene();
    auto& w = World::Current();
    long allocsBefore = Runtime::Testing::Allocations();
    long frames = 0;
    for (auto _ : state) {
        w.Step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(Runtime::Testing::Allocations() - allocsBefore) / std::max(1L, frames));
    state.counters["behaviours"] = static_cast<double>(w.LiveBehaviourCount());
    state.counters["tweens"] = static_cast<double>(w.Tweens().ActiveCount());
    state.counters["routines_waiting"] = static_cast<double>(w.Routines().WaitingCount());
    World::DestroyCurrent();
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

static void BM_RoutineResume(benchmark::State& state) {
    World::ResetCurrent();
    struct Loop : Behaviour {
        long resumes = 0;
        Routine Run() {
            for (;;) {
                co_await WaitForEndOfFrame();
                ++resumes;
            }
        }
    };
    auto& host = World::Current().SceneRoot().CreateChild("host").AddComponent<Loop>();
    host.StartCoroutine(host.Run());
    auto& scheduler = World::Current().Routines();
    for (auto _ : state) scheduler.RunEndOfFrame();
    state.counters["resumes"] = static_cast<double>(host.resumes);
    World::DestroyCurrent();
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
