// Frame cost of the runtime in steady state, the cost of resuming a routine, and of reaching a
// value the device keeps by a static name (against a plain thread-local one).
#include <benchmark/benchmark.h>

#include "runtime/core/DeviceState.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/routines/Routine.h"
#include "runtime/routines/Scheduler.h"
#include "runtime/testing/AllocationCounter.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/ListView.h"
#include "runtime/ui/ScrollRect.h"

#include <charconv>

using namespace Runtime;

namespace {
class Spinner : public Behaviour {
    void Update() override { node().rect.rotationZ += 1; }
};

// Keeps one routine waiting on a timer for as long as the scene lives, so timed waits are part of
// the frame cost.
class Waiter : public Behaviour {
    void Start() override { StartCoroutine(Loop()); }
    Routine Loop() {
        for (;;) co_await WaitForSeconds(0.25f);
    }
};

// Builds exactly 500 nodes: the root, 25 panels and 474 items. Each of the first 24 panels brings
// 20 nodes, which makes 481 with the root; the last panel is the 482nd and has room for 18 items
// before the limit stops the loop.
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
            // Items 0 to 29 get a Spinner and items 30 to 59 a Waiter, so the two never share a
            // node. The tweens go to the first 100 items and overlap both groups.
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
    // Taken after BuildScene, so that allocations made by setup and warm-up stay out of the
    // per-frame figure.
    long allocsBefore = Runtime::Testing::Allocations();
    long frames = 0;
    for (auto _ : state) {
        w.Step();
        ++frames;
    }
    // An average, so rare allocations show as a fraction: 50 over 1000 frames gives 0.05. The max
    // avoids a division by zero when no frame ran.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(Runtime::Testing::Allocations() - allocsBefore) / std::max(1L, frames));
    // These counters read the live world through w, so they have to come before DestroyCurrent.
    state.counters["behaviours"] = static_cast<double>(w.LiveBehaviourCount());
    state.counters["tweens"] = static_cast<double>(w.Tweens().ActiveCount());
    state.counters["routines_waiting"] = static_cast<double>(w.Routines().WaitingCount());
    World::DestroyCurrent();
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

// Calls the scheduler's end-of-frame pass directly instead of stepping the world, which leaves the
// rest of a frame out of the time measured.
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
    // Runs the routine up to its first wait, so the first timed pass already finds it waiting.
    host.StartCoroutine(host.Run());
    auto& scheduler = World::Current().Routines();
    for (auto _ : state) scheduler.RunEndOfFrame();
    // Should keep pace with the iterations; a lower number would mean that some passes resumed
    // nothing and the time is not that of a resume.
    state.counters["resumes"] = static_cast<double>(host.resumes);
    World::DestroyCurrent();
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kNanosecond);

namespace {
// Rows of an icon and a label side by side, as a leaderboard shows them.
class BenchRows : public ListDataSource {
public:
    explicit BenchRows(int n) : count(n) {}
    int count;
    int RowCount() override { return count; }
    std::unique_ptr<Node> MakeRow() override {
        auto row = std::make_unique<Node>("Row");
        row->AddComponent<Image>();
        row->AddComponent<HorizontalLayoutGroup>().spacing = 20;
        row->CreateChild("Icon").AddComponent<Image>();
        // BindRow finds the label as child 1, so the icon has to be created before it.
        row->CreateChild("Label").AddComponent<Text>();
        return row;
    }
    void BindRow(Node& row, int index) override {
        char buf[16] = "Row ";
        // Digits go in after the four characters of "Row ", so index 42 gives "Row 42". The 12
        // bytes left hold any 32-bit int, and assign takes a range, so no terminator is needed.
        auto end = std::to_chars(buf + 4, buf + sizeof buf, index).ptr;
        row.Child(1)->GetComponent<Text>()->text.assign(buf, end);  // short: no allocation
    }
};
}  // namespace

// One frame of a list being dragged through, at 100 and at 10,000 items: the cost should be
// that of the rows on screen, with no allocation.
static void BM_ListScroll(benchmark::State& state) {
    World::ResetCurrent();
    auto& w = World::Current();
    // Layout is hooked into the frame, so its work counts toward each timed Step.
    w.AddHook(FrameStage::BeforeDraw, [] { RunLayout(); });
    BenchRows rows(static_cast<int>(state.range(0)));
    Node& view = w.SceneRoot().CreateChild("List");
    view.rect.sizeDelta = {1080, 1600};
    view.AddComponent<Image>();
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.content = &view.CreateChild("Content");
    auto& list = view.AddComponent<ListView>();
    list.rowHeight = 110;
    list.spacing = 10;
    // The list keeps a pointer to this local; the world is destroyed at the end of the function,
    // while rows still exists.
    list.dataSource = &rows;
    list.ReloadData();
    for (int i = 0; i < 10; ++i) w.Step();

    float step = 37;  // canvas units a frame; turns round at the ends
    long allocsBefore = Runtime::Testing::Allocations();
    long frames = 0;
    for (auto _ : state) {
        float before = scroll.content->rect.anchoredPosition.y;
        scroll.OnDrag({0, step});
        // A drag that leaves y unchanged has hit an end of the content, so the next frames go the
        // other way. Without the turn, the rest of the run would time a list standing still.
        if (scroll.content->rect.anchoredPosition.y == before) step = -step;
        w.Step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(Runtime::Testing::Allocations() - allocsBefore) / std::max(1L, frames));
    state.counters["row_nodes"] = static_cast<double>(list.RowNodeCount());
    state.counters["binds_per_frame"] = static_cast<double>(list.BindCount()) / std::max(1L, frames);
    World::DestroyCurrent();
}
BENCHMARK(BM_ListScroll)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The benchmarks below still run: each BENCHMARK line registers during static initialisation,
// before main starts.
BENCHMARK_MAIN();

namespace {
struct Kept {
    static inline DeviceValue<Node*> single{nullptr};
    static inline thread_local Node* plain = nullptr;
};
}  // namespace

static void BM_DeviceValueRead(benchmark::State& state) {
    World::ResetCurrent();
    Node n("Single");
    // This first use makes the device's copy, so the loop times just the lookup of a value that
    // exists: slot number, current world, slot table.
    Kept::single = &n;
    for (auto _ : state) {
        Node* p = Kept::single;
        // Keeps the compiler from dropping a read whose result is otherwise unused.
        benchmark::DoNotOptimize(p);
    }
    // Ends the device that holds the pointer before n goes out of scope.
    World::ResetCurrent();
}
BENCHMARK(BM_DeviceValueRead)->Unit(benchmark::kNanosecond);

// The baseline for the read above: the same loop and pointer type, without the lookup through the
// current world.
static void BM_ThreadLocalRead(benchmark::State& state) {
    Node n("Single");
    Kept::plain = &n;
    for (auto _ : state) {
        Node* p = Kept::plain;
        benchmark::DoNotOptimize(p);
    }
    // The thread-local outlives this function, so it must not keep pointing at n.
    Kept::plain = nullptr;
}
BENCHMARK(BM_ThreadLocalRead)->Unit(benchmark::kNanosecond);
