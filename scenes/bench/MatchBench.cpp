// One device's frame in a running match while the opponent's ring event arrives every
// frame: the cost of the controller's per-frame work and of following the other ring.
#include <benchmark/benchmark.h>

#include "engine/GameController.h"
#include "engine/InProcessRoom.h"
#include "runtime/core/World.h"
#include "runtime/testing/AllocationCounter.h"
#include "scenes/ZorvaniLudoScene.h"

using namespace Com::Zorvani::Pavrelo;

static void BM_MatchFrame(benchmark::State& state) {
    Runtime::World::ResetCurrent();
    InProcessRoom room(2);
    auto& me = room.Player(1);  // not the master: the opponent is on turn
    auto& opponent = room.Player(0);
    me.AttachToCurrentDevice();
    Scenes::RegisterMatchScene();
    auto& world = Runtime::World::Current();
    world.LoadScene(Scenes::ZorvaniLudo);
    world.Step();
    GameController::GC->gameStatus = GameController::GameStatus::Active;
    for (int i = 0; i < 120; ++i) world.Step();  // past start-up

    const EventValue ring{EventArray{EventValue(0.5f)}};
    long frames = 0, allocated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        opponent.Poll();  // what this device sent: the beacon every 0.5 s
        opponent.RaiseEvent(GameController::TimerEvent, ring);
        const long before = Runtime::Testing::Allocations();
        state.ResumeTiming();
        world.Step();
        allocated += Runtime::Testing::Allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? double(allocated) / double(frames) : 0;
    me.DetachFromCurrentDevice();
    Runtime::World::ResetCurrent();
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
