// One frame of the leaderboard panel while its list is dragged through, with 30 and with
// 5,000 loaded rows: the home shell's own panel, rows and binding. The cost should be that
// of the rows on screen, whatever the number loaded.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "leaderboard/LeaderBoardPanelView.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"
#include "runtime/ui/Layout.h"
#include "scenes/AppScenes.h"

using namespace Com::Zorvani::Pavrelo;

static void BM_LeaderboardScroll(benchmark::State& state) {
    Runtime::World::ResetCurrent();
    auto& world = Runtime::World::Current();
    world.AddHook(Runtime::FrameStage::BeforeDraw, [] { Runtime::RunLayout(); });
    auto root = std::make_unique<Runtime::Node>(Scenes::HomeScene);
    root->rect.anchorMin = {0, 0};
    root->rect.anchorMax = {1, 1};
    root->rect.sizeDelta = {0, 0};
    Scenes::BuildHomeShell(*root);
    Runtime::Node& scene = world.SceneRoot().AddChild(std::move(root));
    world.Step();
    Runtime::Node* panel = scene.FindPath("Home/LeaderBoardPanel");
    auto* view = panel->GetComponent<LeaderBoardPanelView>();
    panel->SetActive(true);
    world.Step();
    auto& entries = view->List(LeaderBoardPanelView::LeaderBoardType::Daily).entries;
    entries.clear();
    for (int i = 0; i < state.range(0); ++i) entries.push_back({i + 4, 100000 - i, "Player " + std::to_string(i), "3"});
    Runtime::ListView& list = *view->lists[0];
    Runtime::ScrollRect& scroll = *view->scrolls[0];
    list.ReloadData();
    for (int i = 0; i < 10; ++i) world.Step();

    float step = 37;  // canvas units a frame; turns round at the ends
    const auto bindsBefore = list.BindCount();
    long frames = 0;
    for (auto _ : state) {
        ++frames;
        const float before = scroll.content->rect.anchoredPosition.y;
        scroll.OnDrag({0, step});
        if (scroll.content->rect.anchoredPosition.y == before) step = -step;
        world.Step();
    }
    state.counters["row_nodes"] = double(list.RowNodeCount());
    state.counters["binds_per_frame"] = double(list.BindCount() - bindsBefore) / double(std::max(1L, frames));
    Runtime::World::DestroyCurrent();
}
BENCHMARK(BM_LeaderboardScroll)->Arg(30)->Arg(5000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
